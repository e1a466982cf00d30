// The packer's check of the side picture: libjpeg decodes it whole, so that a
// picture it cannot read is refused before it is packed.
#pragma once

#include "config/JpegImage.h"

#include <cstddef>
#include <cstdint>

// Raises EJpegError with libjpeg's own message, such as "Not a JPEG file:
// starts with 0x89 0x50", or that the picture is larger than MaxJpegSide. A
// file cut short decodes, with its missing part grey.
TBitmapImage DecodeJpeg(const uint8_t* Data, size_t Size);
