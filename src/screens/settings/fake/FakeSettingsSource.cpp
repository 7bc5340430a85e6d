/*
 * Answers account, time zone, sync and permission requests from the object's own public fields.
 * Reads return a copy of a field, while accepted saves and requested actions are recorded in lists
 * and counters for a test to inspect. The coroutines finish without suspending, except a time-zone
 * save made while holdTimezoneSaves is set.
 */
#include "screens/settings/fake/FakeSettingsSource.h"

namespace wenu {

// Each answer is a copy made for the purpose (see docs/conventions.md).

QCoro::Task<AccountInfo> FakeSettingsSource::accountInfo()
{
    AccountInfo copy = account;
    co_return copy;
}

QCoro::Task<SettingsResult<std::optional<QString>>> FakeSettingsSource::fetchDisplayName()
{
    SettingsResult<std::optional<QString>> copy = displayName;
    co_return copy;
}

QCoro::Task<WriteResult<>> FakeSettingsSource::updateDisplayName(QString name)
{
    // A refused save returns before the append, so savedDisplayNames holds accepted names only.
    if (failDisplayNameSave)
        co_return WriteRefusal{*failDisplayNameSave};
    savedDisplayNames << name;
    co_return Done{};
}

QCoro::Task<SettingsResult<std::optional<QString>>> FakeSettingsSource::fetchTimezone()
{
    SettingsResult<std::optional<QString>> copy = timezone;
    co_return copy;
}

QCoro::Task<WriteResult<>> FakeSettingsSource::updateTimezone(QString identifier)
{
    // Holding is checked first, so failTimezoneSave has no say here: the outcome is whatever the
    // entry is settled with. The entry joins the list before the wait, otherwise nothing could
    // settle it.
    if (holdTimezoneSaves) {
        Deferred<WriteResult<>> held;
        heldTimezoneSaves << held;
        WriteResult<> result = co_await held;
        if (result)
            savedTimezones << identifier;
        co_return result;
    }
    if (failTimezoneSave)
        co_return WriteRefusal{*failTimezoneSave};
    savedTimezones << identifier;
    co_return Done{};
}

QCoro::Task<std::optional<QString>> FakeSettingsSource::fetchConnectedApps()
{
    std::optional<QString> copy = connected;
    co_return copy;
}

QCoro::Task<> FakeSettingsSource::forceReconnect()
{
    ++reconnects;
    co_return;
}

QCoro::Task<bool> FakeSettingsSource::sendTestBroadcast()
{
    ++testBroadcasts;
    co_return acknowledged;
}

QCoro::Task<PermissionStatus> FakeSettingsSource::readPermissions()
{
    ++permissionReads;
    PermissionStatus copy = permissions;
    co_return copy;
}

} // namespace wenu
