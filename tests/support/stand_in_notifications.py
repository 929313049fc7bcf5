# A stand-in desktop notification service for the end-to-end tests, on the session bus that
# DBUS_SESSION_BUS_ADDRESS names: prints "READY", then one line for each notification it gets.
import sys
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib

class Notifications(dbus.service.Object):
    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        print("NOTIFY|%s|%s|%s|%s|urgency=%d" % (app, icon, summary, body.replace("\n", " / "), int(hints.get("urgency", -1))), flush=True)
        return 1

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.Notifications", bus)
Notifications(bus, "/org/freedesktop/Notifications")
print("READY", flush=True)
GLib.MainLoop().run()
