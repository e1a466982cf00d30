// Owns a handle that one call releases (a library, a window, a GDI object):
// released on every path, also when an exception passes. A null handle owns
// nothing.
#pragma once

template <class THandle, auto Release>
class THandleOwner {
public:
    explicit THandleOwner(THandle Handle) : FHandle(Handle) {}
    ~THandleOwner()
    {
        if (FHandle)
            Release(FHandle);
    }
    THandleOwner(const THandleOwner&) = delete;
    THandleOwner& operator=(const THandleOwner&) = delete;

    THandle Get() const { return FHandle; }

private:
    THandle FHandle;
};
