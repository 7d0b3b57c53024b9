// systemd's journal, for the event log: the one place that writes to it.
// Internal to platform/.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Standard error is a stream into the journal: JOURNAL_STREAM names its device
// and inode, as systemd sets it for the units it starts.
bool StandardErrorIsJournal();

// One record: MESSAGE, PRIORITY (syslog's 0-7), MESSAGE_ID (32 hex digits) when
// given, SYSLOG_IDENTIFIER the executable's name as for its standard error.
// False when the journal did not take it.
bool WriteJournal(int priority, const std::string& message,
                  const std::optional<std::string>& messageId);

}  // namespace platform
