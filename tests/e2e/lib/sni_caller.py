'''A caller of the program's StatusNotifierItem and menu, as any process of the
user can be: calls with any signature, many at once, and big ones.

  sni_caller.py NAME call PATH INTERFACE MEMBER SIGNATURE [JSON-ARGUMENTS]
      one call; prints "ok" and the answer, or "error NAME"
  sni_caller.py NAME flood PATH INTERFACE MEMBER SIGNATURE JSON-ARGUMENTS COUNT
      COUNT calls sent at once, then their answers awaited; prints
      "answered A errors E seconds S"
  sni_caller.py NAME group IDS NAMES
      one GetGroupProperties with IDS ids (all 0, the root) and NAMES names;
      prints "ok ENTRIES seconds S" or "error NAME seconds S"
'''

import json
import sys
import time

import dbus
import dbus.lowlevel


def message(name, path, interface, member, signature, args):
    call = dbus.lowlevel.MethodCallMessage(name, path, interface or None, member)
    if signature:
        call.append(signature=signature, *args)
    return call


def send(bus, call, timeout=60):
    reply = bus.send_message_with_reply_and_block(call, timeout)
    return reply.get_args_list()


def main():
    name, command = sys.argv[1], sys.argv[2]
    bus = dbus.SessionBus()
    if command == 'call':
        path, interface, member, signature = sys.argv[3:7]
        args = json.loads(sys.argv[7]) if len(sys.argv) > 7 else []
        try:
            print('ok', send(bus, message(name, path, interface, member, signature, args)))
        except dbus.DBusException as error:
            print('error', error.get_dbus_name())
    elif command == 'flood':
        path, interface, member, signature, args, count = sys.argv[3:9]
        args = json.loads(args)
        replies = []
        pending = []
        start = time.monotonic()
        for _ in range(int(count)):
            call = message(name, path, interface, member, signature, args)
            pending.append(bus.send_message_with_reply(call, replies.append, 120))
        for p in pending:
            p.block()
        errors = sum(isinstance(r, dbus.lowlevel.ErrorMessage) for r in replies)
        print('answered', len(replies), 'errors', errors, 'seconds',
              '%.3f' % (time.monotonic() - start))
    elif command == 'group':
        ids, names = int(sys.argv[3]), int(sys.argv[4])
        call = message(name, '/MenuBar', 'com.canonical.dbusmenu', 'GetGroupProperties', 'aias',
                       [[0] * ids, ['label%d' % i for i in range(names)]])
        start = time.monotonic()
        try:
            entries = send(bus, call, 600)[0]
            print('ok', len(entries), 'seconds', '%.3f' % (time.monotonic() - start))
        except dbus.DBusException as error:
            print('error', error.get_dbus_name(), 'seconds', '%.3f' % (time.monotonic() - start))
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
