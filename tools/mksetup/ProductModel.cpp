/*
 * Answers the installation model's questions about a product from the scanned folder tree alone,
 * with nothing packed or installed. Load takes the two required texts from the top of that tree
 * and hands them to the base model; bundle lines, component paths and component sizes are looked
 * up there on request, through the same FindTopLevel. The tree is held by reference, so it must
 * outlive the model.
 */
#include "ProductModel.h"

#include "common/PathUtils.h"
#include "common/Stream.h"
#include "common/TextUtils.h"

const TSourceEntry* FindTopLevel(const TSourceEntry& Root, const std::string& Name, bool Folder)
{
    for (const TSourceEntry& E : Root.Children)
        if (E.IsFolder == Folder && SameTextAscii(E.Name, Name))
            return &E;
    return nullptr;
}

TStringList ReadLines(const TSourceEntry& File)
{
    return SplitLines(ReadBytes(File));
}

std::string ItemFolderName(const std::string& Folder, const TSetupBundleItem& Item)
{
    // The longer variable is replaced first: it begins with $BundleItem, and expanding that one
    // first would leave "ProductName" standing behind the item's name.
    return Item.ExpandItemName(ReplaceAll(Folder, "$BundleItemProductName", Item.ProductName));
}

TProductModel::TProductModel(const TSourceEntry& Root, const TProgramVersion& Version, int32_t SetupFileDate)
    : FRoot(Root), FVersion(Version), FDate(SetupFileDate)
{
}

void TProductModel::Load()
{
    const TSourceEntry* Ini = FindTopLevel(FRoot, "Setup.ini", false);
    const TSourceEntry* License = FindTopLevel(FRoot, "Setup.lic", false);
    if (!Ini || !License)
        throw EPackError(FRoot.SourcePath + ": Setup.ini and Setup.lic are required");
    LoadConfiguration(ReadLines(*Ini), ReadLines(*License));
}

TStringList TProductModel::LoadBundleInfoLines()
{
    // A product without BundleInfo.ini is valid and yields no lines.
    const TSourceEntry* File = FindTopLevel(FRoot, "BundleInfo.ini", false);
    return File ? ReadLines(*File) : TStringList();
}

namespace {

void AddPaths(const TSourceEntry& Folder, const std::string& Prefix, TStringList& Paths)
{
    for (const TSourceEntry& Entry : Folder.Children) {
        Paths.push_back(Prefix + Entry.Name + (Entry.IsFolder ? "\\" : ""));
        if (Entry.IsFolder)
            AddPaths(Entry, Paths.back(), Paths);
    }
}

}  // namespace

TStringList TProductModel::ComponentPaths(const std::string& FolderName) const
{
    TStringList Paths;
    // The prefix starts empty, so paths are relative to the component's folder.
    if (const TSourceEntry* Folder = FindTopLevel(FRoot, FolderName, true))
        AddPaths(*Folder, std::string(), Paths);
    return Paths;
}

int64_t TProductModel::ComponentSize(const std::string& FolderName) const
{
    const TSourceEntry* Folder = FindTopLevel(FRoot, FolderName, true);
    // A component that has no folder counts as 0 bytes, not as an error.
    return Folder ? TotalFileBytes(*Folder) : 0;
}
