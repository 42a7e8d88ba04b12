# SPDX-License-Identifier: MIT
"""Scene data for focus navigation, shared by the scene generators.

A FocusScope marks a screen or popup whose buttons the arrow keys and the gamepad's
d-pad move between; `first` is the button focused when it opens, `back` the button a
Back press taps on a modal scope. Of the scopes showing a button, the highest priority
has the focus.
"""


def focus_scope(priority=0, first=None, back=None, modal=False):
    fields = {"priority": priority}
    if first:
        fields["first"] = first
    if back:
        fields["back"] = back
    if modal:
        fields["modal"] = True
    return {"class": "FocusScope", "fields": fields}


def add_scope(o, priority=0, first=None, back=None, modal=False):
    """Adds a scope to a generated object and returns the object."""
    o.setdefault("behaviours", []).append(focus_scope(priority, first, back, modal))
    return o
