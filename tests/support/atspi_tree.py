#!/usr/bin/python3
"""What a screen reader sees of a running program, through AT-SPI on the accessibility bus.

  atspi_tree.py PID tree              prints each shown window's tree: role, name, value
  atspi_tree.py PID press ROLE NAME   performs the first action of the first object of that role
                                      and name
Waits up to 15 s for the program to appear on the bus. Exits 1 when the object is not found.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_application(pid):
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                    return app
            except gi.repository.GLib.Error:
                pass
        time.sleep(0.2)
    sys.exit(f"no application of process {pid} on the accessibility bus")


def value_of(acc):
    try:
        value = acc.get_value_iface()
        if value is not None:
            return f" = {value.get_current_value():g}"
    except gi.repository.GLib.Error:
        pass
    return ""


def walk(acc, depth, out):
    states = acc.get_state_set()
    if depth > 0 and not states.contains(Atspi.StateType.SHOWING):
        return
    name = acc.get_name() or ""
    out.append(f"{'  ' * depth}{acc.get_role_name()}: {name}{value_of(acc)}")
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            walk(child, depth + 1, out)


def objects(acc):
    yield acc
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            yield from objects(child)


def main():
    pid, command = int(sys.argv[1]), sys.argv[2]
    # A loaded machine may take seconds to answer; the library's default waits about one.
    Atspi.set_timeout(20000, 30000)
    app = find_application(pid)
    if command == "tree":
        out = []
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is not None and window.get_state_set().contains(Atspi.StateType.SHOWING):
                walk(window, 0, out)
        print("\n".join(out))
        return
    if command == "press":
        role, name = sys.argv[3], sys.argv[4]
        for acc in objects(app):
            if acc.get_role_name() == role and acc.get_name() == name:
                if acc.get_n_actions() < 1:
                    sys.exit(f"{role} {name} offers no action")
                acc.do_action(0)
                print(f"pressed {role}: {acc.get_name()} ({acc.get_action_name(0)})")
                return
        sys.exit(f"no {role} named {name}")
    sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
