// mksetup: builds an installer from a product folder and prints what its
// installation would do; lists, verifies and extracts what an installer
// carries; lists and verifies what an uninstaller recorded.
#include "Commands.h"
#include "Packer.h"
#include "UninstallPlanText.h"
#include "Usage.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

int Run(int argc, char** argv)
{
    std::vector<std::string> Args(argv + 1, argv + argc);
    if (Args.empty())
        throw TUsageError{"no command given"};
    const std::string Command = Args[0];
    Args.erase(Args.begin());
    if (Command == "--help" || Command == "-h" || Command == "help") {
        std::fputs(HelpText, stdout);
        std::fputs("\n", stdout);
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (Command == "build")
        return Build(ParseArguments(TProductCommand::Build, Args));
    if (Command == "plan" && Args.size() == 1 && PrintUninstallPlan(Args[0]))
        return 0;
    if (Command == "plan")
        return Plan(ParseArguments(TProductCommand::Plan, Args));
    if (Command == "list" && Args.size() == 1)
        return List(Args[0]);
    if (Command == "verify" && Args.size() == 1)
        return Verify(Args[0]);
    if (Command == "extract" && Args.size() == 2)
        return Extract(Args[0], Args[1]);
    throw TUsageError{"unknown command or wrong arguments: " + Command};
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const EConfigError& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    } catch (const TUsageError& E) {
        std::fprintf(stderr, "mksetup: %s\n%s", E.Message.c_str(), UsageText);
        return 2;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "mksetup: %s\n", E.what());
        return 1;
    }
}
