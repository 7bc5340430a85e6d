/*
 * Bundles the fakes that stand in for the desktop, so a test can script them through the fields
 * and give the code under test all of them at once through layers().
 */
#pragma once

#include "platform/fake/FakeAccessibilityTrust.h"
#include "platform/fake/FakeApplicationCatalog.h"
#include "platform/fake/FakeBrowserAddressReader.h"
#include "platform/fake/FakeIdleTime.h"
#include "platform/fake/FakeInputActivityMonitor.h"
#include "platform/fake/FakeUserDefaults.h"
#include "platform/fake/FakeWorkspace.h"
#include "state/focus/FocusPlatform.h"

// A scripted desktop for the state's focus feature, with settings in memory.
struct FakeFocusPlatform
{
    wenu::FakeWorkspace workspace;
    wenu::FakeApplicationCatalog catalog;
    wenu::FakeIdleTime idleTime;
    wenu::FakeInputActivityMonitor inputActivity;
    wenu::FakeBrowserAddressReader browserAddresses;
    wenu::FakeAccessibilityTrust trust;
    wenu::FakeUserDefaults defaults;

    wenu::FocusPlatform layers()
    {
        // The list is matched by position, so its order has to follow FocusPlatform.
        return {workspace, catalog, idleTime, inputActivity, browserAddresses, trust, defaults};
    }
};
