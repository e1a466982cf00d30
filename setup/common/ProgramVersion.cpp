/*
 * Converts a product version between its fields, its text form and its stored record, and orders
 * two versions. Text and record are both checked before a field changes. SaveToStream and
 * LoadFromStream must keep the same field order.
 */
#include "ProgramVersion.h"

#include "Exceptions.h"
#include "Stream.h"
#include "TextUtils.h"

namespace {

// Text read as a decimal integer (leading blanks and a sign allowed), or
// Default when it is not one.
int32_t IntegerOf(const std::string& Text, int32_t Default)
{
    // Only blanks are skipped here; empty or all-blank text gives Default.
    const size_t Start = Text.find_first_not_of(' ');
    int32_t Value;
    return Start != std::string::npos && TryParseInt32(std::string_view(Text).substr(Start), Value) ? Value
                                                                                                 : Default;
}

std::string Slice(const std::string& Text, size_t Start, size_t Count)
{
    // substr throws when Start lies behind the end, so a missing digit is returned as empty text
    // instead.
    return Start < Text.size() ? Text.substr(Start, Count) : std::string();
}

}  // namespace

int32_t TProgramVersion::Compare(const TProgramVersion& Other) const
{
    // 64 bits wide, because the difference of two 32-bit fields can overflow. A final version
    // ranks above its betas: 2.01 is newer than 2.01 beta 3. PressPreview plays no part in the
    // order.
    int64_t Result;
    if (Major != Other.Major)
        Result = int64_t(Major) - Other.Major;
    else if (Minor != Other.Minor)
        Result = int64_t(Minor) - Other.Minor;
    else if (Release != Other.Release)
        Result = int64_t(Release) - Other.Release;
    else if (Other.IsBeta() && !IsBeta())
        Result = 1;
    else if (IsBeta() && !Other.IsBeta())
        Result = -1;
    else if (!IsBeta())
        Result = 0;  // two final versions, whatever a record's beta number below 1 says
    else
        Result = int64_t(Beta) - Other.Beta;
    return Result < 0 ? -1 : Result > 0 ? 1 : 0;
}

std::string TProgramVersion::AsString() const
{
    // Minor and release are written without a separator: 5, 1, 2 gives "5.12" and 5, 1, 0 gives
    // "5.10". SetAsString reads them back as one digit each.
    std::string Text = std::to_string(Major) + "." + std::to_string(Minor) + std::to_string(Release);
    if (IsBeta())
        Text += " beta " + std::to_string(Beta);
    if (PressPreview)
        Text += " (press preview)";
    return Text;
}

void TProgramVersion::SetAsString(const std::string& Text)
{
    int32_t NewMajor, NewMinor, NewRelease, NewBeta = 0;
    const size_t Dot = Text.find('.');
    if (Dot == std::string::npos) {
        NewMajor = IntegerOf(Text, -1);
        NewMinor = 0;
        NewRelease = 0;
    } else {
        // "5.12" gives 5, 1, 2. In "5.1 beta 2" the character after the minor digit is a blank, so
        // the release falls back to 0. A missing minor digit gives -1 and is rejected below.
        NewMajor = IntegerOf(Text.substr(0, Dot), -1);
        NewMinor = IntegerOf(Slice(Text, Dot + 1, 1), -1);
        NewRelease = IntegerOf(Slice(Text, Dot + 2, 1), 0);
    }
    const size_t BetaAt = Text.find("beta ");
    if (BetaAt != std::string::npos) {
        // A one-digit beta number may be followed by a blank, as in the text
        // form "2.01 beta 3 (press preview)".
        std::string Digits = Slice(Text, BetaAt + 5, 2);
        if (Digits.size() == 2 && Digits[1] == ' ')
            Digits.pop_back();
        // At most two digits are read, and an unreadable number gives 0, which means no beta.
        NewBeta = IntegerOf(Digits, 0);
    }
    // The new values wait in locals until this check has passed, so a failure leaves the object as
    // it was.
    if (NewMajor < 0 || NewMinor < 0)
        throw EProgramVersionError("'" + Text + "' is not a valid version number");
    Major = NewMajor;
    Minor = NewMinor;
    Release = NewRelease;
    Beta = NewBeta;
    PressPreview = Text.find("press") != std::string::npos;
}

void TProgramVersion::LoadFromStream(TStream& Stream)
{
    const int32_t Magic = Stream.ReadInt32();
    const int32_t Form = Stream.ReadInt32();
    if (Magic != RecordMagic || Form != RecordForm)
        throw EProgramVersionError("Invalid version number on stream");
    Major = Stream.ReadInt32();
    Minor = Stream.ReadInt32();
    Release = Stream.ReadInt32();
    Beta = Stream.ReadInt32();
    uint8_t Flag;
    Stream.ReadBuffer(&Flag, 1);
    PressPreview = Flag != 0;
}

void TProgramVersion::SaveToStream(TStream& Stream) const
{
    // Six 32-bit integers and one flag byte make up the 25 bytes of RecordSize.
    Stream.WriteInt32(RecordMagic);
    Stream.WriteInt32(RecordForm);
    Stream.WriteInt32(Major);
    Stream.WriteInt32(Minor);
    Stream.WriteInt32(Release);
    Stream.WriteInt32(Beta);
    const uint8_t Flag = PressPreview ? 1 : 0;
    Stream.WriteBuffer(&Flag, 1);
}
