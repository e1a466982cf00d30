// Setup.ini and BundleInfo.ini as a vendor may write them: the input is
// Setup.ini, then a NUL byte and BundleInfo.ini when it has one. Both go
// through the packer's configuration check, and then through the model as the
// installer builds and uses it, on a machine with an earlier installation.
// Any failure must be one of the project's exceptions.
#include "ConfigCheck.h"
#include "FakeModel.h"
#include "TextEncoding.h"
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "config/InstallPlan.h"

#include <cstring>
#include <string>

namespace {

// The fixtures' machine, where every key holds an installation of 2.0 with
// its folders and owner and every file exists: the keys and files asked for
// are the fuzzed Setup.ini's own.
class TFuzzModel : public TFakeModel {
public:
    TFuzzModel() { Sizes = {{"Main", 4}, {"Vst", 3}, {"VstX", 4}, {"Digi", 4}}; }

protected:
    bool ReadRegistryString(TRegistryRoot, const std::string&, const char* Name, std::string& Value) const override
    {
        Value = std::strcmp(Name, "VersionString") == 0 ? "2.00" : std::string("C:\\Earlier\\") + Name;
        return true;
    }
    bool ReadRegistrySubKeys(TRegistryRoot, const std::string&, TStringList& Names) const override
    {
        Names = {"1.0", "2.0", "9.9", "x"};
        return true;
    }
    bool FileExists(const std::string&) const override { return true; }
    // Uninst.exe holds another product's uninstaller.
    TUninstallerFile ReadUninstallerFile(const std::string& Path) const override
    {
        TUninstallerFile File;
        File.Exists = File.Readable = ExtractFileName(Path) == "Uninst.exe";
        File.ProductName = "Other";
        return File;
    }
};

// What the wizard and the install run ask of the model, with every bundle
// item and shortcut selected.
void UseModel(TSetupModel& Model)
{
    Model.FullProductName();
    Model.ProductFile();
    Model.ReadmeFile();
    for (size_t I = 0; I < Model.BundleItemCount(); ++I)
        Model.BundleItem(I).ExpandItemName(Model.Config().BundleSelectDescription);
    TAnswers Answers = Model.Answers();
    Answers.SelectedShortcuts = scStartMenu | scDesktop;
    Model.SetAnswers(Answers);
    TInstallPlan Plan = Model.PlanInstall();
    for (TComponentCopy& Copy : Plan.Copies)
        if (Copy.RenameForVst3)
            TSetupModel::RenameForVst3(Copy.Destination);
    Model.OtherProductIn(Model.Answers().ProgramFolder);
}

// A top-level text as the packer's scan leaves it: converted to
// Windows-1252. The check reads the converted bytes, never the file, so no
// product folder is written.
TSourceEntry ConvertedText(const std::string& Name, const std::string& Content)
{
    TSourceEntry Entry;
    Entry.Name = Name;
    Entry.SourcePath = "product/" + Name;
    Entry.Converted = ToCp1252Text(Content, Entry.SourcePath);
    Entry.Size = int64_t(Entry.Converted->size());
    return Entry;
}

void CheckAsPacker(const std::string& Ini, const std::string* Bundle)
{
    TSourceEntry Root;
    Root.Name = Root.SourcePath = "product";
    Root.IsFolder = true;
    TProgramVersion Version;
    Version.SetAsString("2.01");
    try {
        Root.Children.push_back(ConvertedText("Setup.ini", Ini));
        Root.Children.push_back(ConvertedText("Setup.lic", "Licence\r\n"));
        if (Bundle)
            Root.Children.push_back(ConvertedText("BundleInfo.ini", *Bundle));
        CheckConfiguration(Root, Version, false, PeImage::TArchitecture::Unknown);
    } catch (const EPackError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Input(reinterpret_cast<const char*>(Data), Size);
    const size_t Nul = Input.find('\0');
    const std::string Ini = Input.substr(0, Nul);
    const std::string Bundle = Nul == std::string::npos ? std::string() : Input.substr(Nul + 1);
    CheckAsPacker(Ini, Nul == std::string::npos ? nullptr : &Bundle);

    TFuzzModel Model;
    Model.BundleInfo = Bundle;
    try {
        Model.Load(Ini);
    } catch (const Exception&) {
        return 0;
    }
    UseModel(Model);
    return 0;
}
