// The rules that the answers must keep, one copy for the wizard, which shows
// each finding as a box, and for /S, which ends with an exit code instead.
#pragma once

#include "SetupModel.h"

#include <string>
#include <vector>

enum class TAnswerRule {
    // Refusals: the answer cannot be taken.
    NoItemSelected,      // a bundle without a selected item
    FolderNotFound,      // a plug-in folder that is no existing folder's full path
    CannotCreateFolder,  // a destination that is no full path or cannot be created
    NoUninstallerName,   // a destination whose uninstaller names are all another's
    OwnerRequired,       // an empty name where the Personalization page asks for one
    // Questions: the answer is taken once the user agrees.
    OtherProduct,     // the destination holds another product's uninstaller
    Downgrade,        // a newer release of this major version is installed
    DifferentFolder,  // not the earlier installation's folder of this major version
    Overwrite,        // the earlier installation's folder of another major version
};

struct TAnswerFinding {
    TAnswerRule Rule;
    // What the message names: the folder, the other product, the installed version.
    std::string Subject;

    bool IsQuestion() const { return Rule >= TAnswerRule::OtherProduct; }
};
// In the order in which they are put; a refusal is the last.
using TAnswerFindings = std::vector<TAnswerFinding>;

TAnswerFindings CheckBundleItems(const TSetupModel& Model, const TAnswers& Answers);

enum class TPluginFolder { Vst2, ProTools };
// Checked where its page asks for it, or where Named: the answers name the
// folder without the page (/VST2=, /PROTOOLS=).
TAnswerFindings CheckPluginFolder(const TSetupModel& Model, const TAnswers& Answers, TPluginFolder Which,
                                  bool Named);

TAnswerFindings CheckDestination(const TSetupModel& Model, const TAnswers& Answers);
TAnswerFindings CheckOwner(const TSetupModel& Model, const TAnswers& Answers);
