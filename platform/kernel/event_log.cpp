// RegisterEventSourceA, ReportEventA, DeregisterEventSource: the journal when
// standard error is the journal, otherwise a line on standard error.
#include <syslog.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "handles.h"
#include "journal.h"
#include "windows.h"

namespace {

// Built on first use and keyed by the handle given out; a handle missing from this map is refused
// as invalid.
std::map<HANDLE, std::string>& Sources() {
  static std::map<HANDLE, std::string> sources;
  return sources;
}

// Information, success and unknown types alike end up as notice.
int Priority(WORD type) {
  switch (type) {
    case EVENTLOG_ERROR_TYPE:
      return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
      return LOG_WARNING;
    default:
      return LOG_NOTICE;
  }
}

// Sixteen raw bytes become the 32 lowercase hex digits the journal takes as MESSAGE_ID, high
// nibble first: 0x3A gives "3a". Another size or null data gives nothing, and the entry goes out
// without an id.
std::optional<std::string> MessageId(DWORD size, LPCVOID data) {
  if (size != 16 || !data) return std::nullopt;
  static const char kDigits[] = "0123456789abcdef";
  std::string id;
  for (DWORD i = 0; i < size; ++i) {
    const auto byte = static_cast<const unsigned char*>(data)[i];
    id += kDigits[byte >> 4];
    id += kDigits[byte & 15];
  }
  return id;
}

}  // namespace

HANDLE RegisterEventSourceA(LPCSTR uncServerName, LPCSTR sourceName) {
  // Only this machine's log.
  if ((uncServerName && *uncServerName) || !sourceName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const HANDLE handle = platform::NewHandle<HANDLE>();
  if (handle == 0) {
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return 0;
  }
  // The map keeps its own copy, so the caller's string need not outlive this call.
  Sources()[handle] = sourceName;
  return handle;
}

BOOL DeregisterEventSource(HANDLE eventLog) {
  if (Sources().erase(eventLog) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL ReportEventA(HANDLE eventLog, WORD type, WORD category, DWORD eventId, PSID userSid,
                  WORD numStrings, DWORD dataSize, LPCSTR* strings, LPVOID rawData) {
  (void)category;
  (void)eventId;
  (void)userSid;
  const auto source = Sources().find(eventLog);
  if (source == Sources().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (numStrings > 0 && !strings) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string text;
  for (WORD i = 0; i < numStrings; ++i) {
    // The newline goes in even for a null string, so "a", null, "b" gives "a", an empty line, "b".
    if (i > 0) text += '\n';
    if (strings[i]) text += strings[i];
  }
  // A failed journal write falls through to standard error, which carries the text without
  // priority or id. Only that line shows the registered source name; the journal entry is filed
  // under the program's own name.
  if (platform::StandardErrorIsJournal() &&
      platform::WriteJournal(Priority(type), text, MessageId(dataSize, rawData))) {
    return TRUE;
  }
  std::fprintf(stderr, "%s: %s\n", source->second.c_str(), text.c_str());
  return TRUE;
}
