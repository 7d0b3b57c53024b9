'''python3-dbusmock template: a StatusNotifierWatcher that is there but will
not show an item. Parameter "refuse": "error" answers RegisterStatusNotifierItem
with an error while it says a host is registered; "no-host" takes the item but
says that no host is registered, so nobody draws it.'''

import dbus

BUS_NAME = 'org.kde.StatusNotifierWatcher'
MAIN_OBJ = '/StatusNotifierWatcher'
MAIN_IFACE = 'org.kde.StatusNotifierWatcher'
SYSTEM_BUS = False

_REFUSE_ITEM = '''
raise dbus.exceptions.DBusException("no room for " + args[0],
                                    name="org.kde.StatusNotifierWatcher.Error.Refused")
'''

_KEEP_ITEM = '''
items = self.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems")
items = dbus.Array(list(items) + [args[0]], signature="s")
self.UpdateProperties("org.kde.StatusNotifierWatcher", {"RegisteredStatusNotifierItems": items})
self.EmitSignal("org.kde.StatusNotifierWatcher", "StatusNotifierItemRegistered", "s", [args[0]])
'''


def load(mock, parameters):
    refuse = parameters.get('refuse', 'error')
    if refuse not in ('error', 'no-host'):
        raise ValueError('refuse must be "error" or "no-host", not %r' % refuse)
    mock.AddProperties(MAIN_IFACE, {
        'ProtocolVersion': dbus.Int32(0),
        'IsStatusNotifierHostRegistered': dbus.Boolean(refuse == 'error'),
        'RegisteredStatusNotifierItems': dbus.Array([], signature='s'),
    })
    mock.AddMethods(MAIN_IFACE, [
        ('RegisterStatusNotifierHost', 's', '', ''),
        ('RegisterStatusNotifierItem', 's', '', _REFUSE_ITEM if refuse == 'error' else _KEEP_ITEM),
    ])
