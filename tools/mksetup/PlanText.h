// An install plan as plain text, one action a line, grouped in the order of
// the install run's steps.
#pragma once

#include "config/InstallPlan.h"

TStringList DescribeInstallPlan(const TSetupModel& Model, const TInstallPlan& Plan);
