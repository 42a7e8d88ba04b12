"""The scene file's objects and behaviours, as every scene generator writes them.

obj() makes a scene object (name, template, tag, layer, active flag, pose, behaviours,
children); beh() a behaviour with its class and field values. Poses are rounded to
millimetres unless a generator asks for them as given.
"""


def r3(v):
    return [round(float(c), 3) for c in v]


def obj(name, pos=None, rot=None, scale=None, behaviours=None, children=None, tag=None, layer=None, active=None,
        template=None, keep=None, rounded=True):
    pose = r3 if rounded else list
    o = {"name": name}
    if template:
        o["template"] = template
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if keep:
        o["keep"] = True
    if pos is not None:
        o["position"] = pose(pos)
    if rot is not None:
        o["rotation"] = pose(rot)
    if scale is not None:
        o["scale"] = pose(scale)
    if behaviours:
        o["behaviours"] = behaviours
    if children:
        o["children"] = children
    return o


def beh(cls, enabled=None, **fields):
    b = {"class": cls}
    if enabled is not None:
        b["enabled"] = enabled
    if fields:
        b["fields"] = fields
    return b
