/*
 * Decides whether standard error leads to the journal, and sends entries there as separate fields
 * rather than as a line of text.
 */
#include "journal.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <systemd/sd-journal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

bool StandardErrorIsJournal() {
  // Inherited by whatever the unit starts: only the stream it names counts.
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (!stream) return false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  char rest = 0;
  // Exactly two conversions must succeed: "8:1234" gives 2, while "8:1234x" also fills rest, gives
  // 3 and is refused.
  if (std::sscanf(stream, "%llu:%llu%c", &device, &inode, &rest) != 2) return false;
  struct stat st {};
  if (fstat(2, &st) != 0) return false;
  return static_cast<unsigned long long>(st.st_dev) == device &&
         static_cast<unsigned long long>(st.st_ino) == inode;
}

bool WriteJournal(int priority, const std::string& message,
                  const std::optional<std::string>& messageId) {
  std::vector<std::string> fields{
      "MESSAGE=" + message, "PRIORITY=" + std::to_string(priority),
      std::string("SYSLOG_IDENTIFIER=") + program_invocation_short_name};
  if (messageId) fields.push_back("MESSAGE_ID=" + *messageId);
  std::vector<iovec> parts;
  // Each part points into a string in fields, so fields must not change or go away before the
  // send. The explicit length lets a message hold newlines.
  for (std::string& field : fields) parts.push_back({field.data(), field.size()});
  return sd_journal_sendv(parts.data(), static_cast<int>(parts.size())) >= 0;
}

}  // namespace platform
