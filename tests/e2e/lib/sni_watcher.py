'''python3-dbusmock template: a StatusNotifierWatcher with a host registered, the
kind of tray a StatusNotifierItem desktop offers; it keeps every item it is given.'''

import dbus

BUS_NAME = 'org.kde.StatusNotifierWatcher'
MAIN_OBJ = '/StatusNotifierWatcher'
MAIN_IFACE = 'org.kde.StatusNotifierWatcher'
SYSTEM_BUS = False

# Runs inside the mock object: records the item and announces it.
_REGISTER_ITEM = '''
items = self.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems")
items = dbus.Array(list(items) + [args[0]], signature="s")
self.UpdateProperties("org.kde.StatusNotifierWatcher", {"RegisteredStatusNotifierItems": items})
self.EmitSignal("org.kde.StatusNotifierWatcher", "StatusNotifierItemRegistered", "s", [args[0]])
'''


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {
        'ProtocolVersion': dbus.Int32(0),
        'IsStatusNotifierHostRegistered': dbus.Boolean(True),
        'RegisteredStatusNotifierItems': dbus.Array([], signature='s'),
    })
    mock.AddMethods(MAIN_IFACE, [
        ('RegisterStatusNotifierHost', 's', '', ''),
        ('RegisterStatusNotifierItem', 's', '', _REGISTER_ITEM),
    ])
