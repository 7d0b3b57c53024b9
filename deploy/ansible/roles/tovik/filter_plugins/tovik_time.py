"""The reboot time of one host of a staggered group."""

import hashlib
import re

from ansible.errors import AnsibleFilterError

DAY = 24 * 3600
TIME = re.compile(r"^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*(AM|PM)?\s*$", re.IGNORECASE)


def seconds_of_day(text):
    match = TIME.match(text)
    if not match:
        raise AnsibleFilterError(
            f"tovik_reboot_time {text!r}: a staggered time must read H:MM[:SS] [AM|PM]")
    hour, minute, second = (int(match.group(i) or 0) for i in (1, 2, 3))
    designator = (match.group(4) or "").upper()
    if designator:
        if not 1 <= hour <= 12:
            raise AnsibleFilterError(f"tovik_reboot_time {text!r}: hour must be 1 to 12")
        hour = hour % 12 + (12 if designator == "PM" else 0)
    if hour > 23 or minute > 59 or second > 59:
        raise AnsibleFilterError(f"tovik_reboot_time {text!r}: not a time of day")
    return hour * 3600 + minute * 60 + second


def host_share(name, window):
    """A host's offset in [0, window): the same for the same name on every run."""
    digest = hashlib.sha256(name.encode("utf-8")).digest()
    return int.from_bytes(digest[:8], "big") % window


def tovik_staggered_time(base, name, window):
    """base moved by the host's share of window seconds, as h:mm:ss AM/PM."""
    window = int(window)
    if window <= 0:
        return base
    if window >= DAY:
        raise AnsibleFilterError("tovik_stagger_seconds must be below 86400")
    return clock_text((seconds_of_day(base) + host_share(name, window)) % DAY)


def clock_text(moment):
    """Seconds since midnight in the program's own form, 6:00:00 AM."""
    hour, rest = divmod(moment, 3600)
    minute, second = divmod(rest, 60)
    return f"{(hour % 12) or 12}:{minute:02d}:{second:02d} {'AM' if hour < 12 else 'PM'}"


class FilterModule:
    def filters(self):
        return {"tovik_staggered_time": tovik_staggered_time}
