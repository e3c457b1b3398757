#!/usr/bin/env python3
"""hexogen: writes the hexagon arena's scene file and its bot template from a short description.

    tools/hexogen/hexogen.py tools/hexogen/levels/Hexo.json assets/Scenes/Hexo.json assets/Characters/HexoBot.json

The description gives the floors (height, fresh look), the size of each floor (rings of
hexagon tiles around a middle one), the tiles' wear kind and timing, the bots and the
look of the world around. Everything else -- SDK bridge, audio, level controller,
dispatcher, fall monitor, sun, sky and horizon, follow camera, player, the revival
triggers between the floors and the pit below -- is made here, so the arena changes by
editing numbers and running this again.

The bot template is made from the shared bot (Characters/Bot): the visual parts move
under a "Model" that turns toward where the bot walks, while the body never turns, and
the four direction probes hang ahead of the feet on the world axes (front -x, back +x,
left -z, right +z) just below the floor's surface, so that they feel for floor, not walls.
"""
import copy
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def V(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


def node(name, pos, components=None, scale=None, rot=None, children=None, tag=None, layer=None):
    n = {"name": name, "transform": {"position": pos}}
    if scale is not None:
        n["transform"]["scale"] = scale
    if rot is not None:
        n["transform"]["rotation"] = rot
    if tag:
        n["tag"] = tag
    if layer:
        n["layer"] = layer
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def mesh(name, material, shadows=True, enabled=None):
    m = {"type": "MeshRenderer", "mesh": name, "materials": [material]}
    if not shadows:
        m["castShadows"] = False
    if enabled is not None:
        m["enabled"] = enabled
    return m


def trigger_box(size):
    return {"type": "BoxCollider", "size": list(size), "isTrigger": True}


def ref(path):
    return {"ref": path}


# ---------------------------------------------------------------- the floors


def hex_cells(rings):
    """Axial cells (q, r) of a hexagon of `rings` rings around the middle, middle first, ring by ring."""
    cells = [(0, 0)]
    dirs = [(1, 0), (1, -1), (0, -1), (-1, 0), (-1, 1), (0, 1)]
    for k in range(1, rings + 1):
        q, r = -k, k  # start on one corner of the ring and walk its six sides
        for dq, dr in dirs:
            for _ in range(k):
                cells.append((q, r))
                q, r = q + dq, r + dr
    return cells


def cell_centre(q, r, spacing):
    # Corners on +-x: columns 1.5 apart in x, rows sqrt(3) apart in z.
    return 1.5 * spacing * q, math.sqrt(3) * spacing * (r + q / 2.0)


def tile(name, x, y, z, d, fresh):
    """One tile: the face (a hexagon prism, the tile's own renderer) on the tile object, scaled to its size; the
    walkable part, the touch trigger just above it and the removal mesh as children.

    The walkable part is the hexagon exactly, as the union of three boxes turned 0 (on the tile itself), 60 and 120 degrees (each one
    the hexagon cut to the band between two opposite sides): boxes meet capsules and the bots' box probes through
    cheap dedicated tests, where a convex hull would take the general one. The touch trigger is one box inside the
    hexagon, so that a character standing on the tile is in it and one on a neighbour is not."""
    across, height = d["tileAcross"], d["tileHeight"]
    band = {"type": "BoxCollider", "size": V(0.5, 1, math.sqrt(3) / 2), "friction": 0.6}
    solids = [node("Solid%d" % k, V(0, 0, 0), [dict(band)], rot=V(0, 60 * k, 0), tag="Ground", layer="Ground") for k in (1, 2)]
    touch = node("Touch", V(0, 0.5 + 0.3 / height, 0),
                 [trigger_box((d["touchSide"] / across, 0.6 / height, d["touchSide"] / across)),
                  {"type": "NeoColliderCheck", "checkTags": ["Player", "Character"]}], layer="Trigger")
    anim = node("DestroyAnim", V(0, 0, 0), [mesh("Hexagon", d["destroyBlockMat"], shadows=False, enabled=False),
                                            {"type": "HexoDestroyAnim"}], scale=V(0.98, 1.0, 0.98))
    return node(name, V(x, y, z),
                [mesh("Hexagon", fresh), dict(band),
                 {"type": "HexoBlock", "m_trapConfig": d["trapConfig"], "waitTime": d["waitTime"],
                  "destroyBlockMat": d["destroyBlockMat"]}],
                scale=V(across, height, across), tag="Ground", layer="Ground", children=solids + [touch, anim])


def floors(d):
    cells = hex_cells(d["rings"])
    out = []
    for f in d["floors"]:
        tiles = []
        for q, r in cells:
            x, z = cell_centre(q, r, d["spacing"])
            tiles.append(tile("Tile_%d_%d" % (q, r), x, 0, z, d, f["material"]))
        out.append(node(f["name"], V(0, f["y"], 0), [{"type": "HexoLevelController"}], children=tiles))
    return out


def arena_radius(d):
    return 1.5 * d["spacing"] * d["rings"] + d["tileAcross"] / 2


def rims(d, theme):
    """A thin coloured frame along the outline of each floor (no collider), so a floor's edge reads from above
    while the floor below stays in sight."""
    k = d["rings"]
    corner = math.sqrt(3) * d["spacing"] * k + d["tileAcross"] * 0.45
    side = corner
    out = []
    for i, f in enumerate(d["floors"]):
        col = theme["rim"][i % len(theme["rim"])]
        y = f["y"] - d["tileHeight"] / 2 - 0.1
        for s in range(6):
            a0 = math.radians(30 + 60 * s)
            a1 = math.radians(90 + 60 * s)
            mx, mz = (math.cos(a0) + math.cos(a1)) / 2 * corner, (math.sin(a0) + math.sin(a1)) / 2 * corner
            yaw = -math.degrees(math.atan2(math.sin(a1) - math.sin(a0), math.cos(a1) - math.cos(a0)))
            out.append(node("%sRim%d" % (f["name"], s), V(mx, y, mz), [mesh("RoundedBox", col)],
                            scale=V(side + 0.3, 0.3, 0.35), rot=V(0, yaw, 0)))
    return out


def pillars(d, theme, rng):
    """Striped posts around the tower, from the water to above the top floor: they say "stacked floors"."""
    r = arena_radius(d) + 3.0
    top = max(f["y"] for f in d["floors"]) + 3
    out = []
    for i in range(6):
        a = (i + 0.5) / 6 * math.tau
        out.append(node("Pillar%d" % i, V(math.cos(a) * r, (top - 30) / 2, math.sin(a) * r),
                        [mesh("Cylinder", "Materials/StripeRedWhite" if i % 2 else "Materials/StripeYellowBlack")],
                        scale=V(0.9, top + 30, 0.9)))
        out.append(node("PillarCap%d" % i, V(math.cos(a) * r, top, math.sin(a) * r), [mesh("Sphere", "#ffd23f")],
                        scale=V(1.6, 1.6, 1.6)))
    return out


def revival_triggers(d):
    """Between each pair of floors: a sheet the falling player passes, searching the floors above it, top first."""
    r = arena_radius(d) + 6
    out = []
    fl = d["floors"]
    for i in range(len(fl) - 1):
        y = (fl[i]["y"] + fl[i + 1]["y"]) / 2
        out.append(node("Revival%d" % (i + 1), V(0, y, 0),
                        [trigger_box((2 * r, 0.6, 2 * r)), {"type": "NeoColliderCheck", "checkTags": ["Player"]},
                         {"type": "HexoResurrectionCheckBlock", "hexoLevels": [ref(fl[k]["name"]) for k in range(i + 1)]}],
                        layer="Trigger"))
    return out


def pit(d):
    r = arena_radius(d) + 40
    y = min(f["y"] for f in d["floors"]) - d["pitDepth"]
    return node("Pit", V(0, y, 0), [trigger_box((2 * r, 2, 2 * r)),
                                     {"type": "Hexo_GameOverCheck", "gamePlayController": ref("Level")}], layer="Trigger")


# ---------------------------------------------------------------- the world around


def world(d, theme, rng, start):
    objs = [
        {"name": "Constant", "components": [{"type": "Constant", "isTest": False, "sChannel": "xiaomi"}]},
        {"template": "Controller/AudioController", "name": "AudioController"},
        {"name": "Level", "components": [{"type": "HexoSceneController"}, {"type": "HexoPlayerRevival"}]},
        {"name": "CommonUpdate", "components": [{"type": "CommonUpdate"}]},
        {"name": "FallDetectionManager", "components": [{"type": "FallDetectionManager"}]},
        node("Sun", V(0, 40, 0), [{"type": "Light", "color": theme["sun"], "intensity": 1.0, "shadows": True,
                                   "shadowStrength": 0.45, "shadowDistance": 40}], rot=V(58, 35, 0)),
    ]
    cam = node("Main Camera", V(0, 7.5, -8.5), [{"type": "Camera", "fieldOfView": 55, "near": 0.3, "far": 600,
                                                "skyTop": theme["skyTop"], "skyBottom": theme["skyBottom"],
                                                "fogStart": 70, "fogEnd": 280}], rot=V(36, 0, 0), tag="MainCamera")
    objs.append(node("CameraRig", start, [{"type": "CameraController", "player": ref("Player")}], children=[cam]))
    low = min(f["y"] for f in d["floors"])
    radius = arena_radius(d)
    objs.append(node("FarWater", V(0, low - 22, 0), [mesh("Plane", theme["far"], False)], scale=V(900, 1, 900)))
    for i in range(24):
        a = (i + rng.random() * 0.6) / 24 * math.tau
        dist = radius + 50 + rng.random() * 70
        w = 30 + rng.random() * 40
        h = 18 + rng.random() * 26
        objs.append(node("Hill%d" % i, V(math.cos(a) * dist, low - 22, math.sin(a) * dist),
                         [mesh("Sphere", theme["hill"] if i % 3 else theme["hill2"], False)], scale=V(w, h, w * 0.7),
                         rot=V(0, a * 57.3, 0)))
    for i in range(10):
        a = rng.random() * math.tau
        dist = 45 + rng.random() * 110
        objs.append(node("Cloud%d" % i, V(math.cos(a) * dist, 30 + rng.random() * 16, math.sin(a) * dist),
                         [mesh("Sphere", "#ffffff", False)],
                         scale=V(14 + rng.random() * 10, 3 + rng.random() * 2, 7 + rng.random() * 4)))
    objs.append({"name": "Autoplay", "components": [{"type": "HexoAutoplay"}]})
    return objs


def player(start):
    return {"template": "Characters/Player", "name": "Player", "transform": {"position": start},
            "set": {"": {"PlayerController": {"playerCamera": ref("CameraRig"), "resurrectionPos": start,
                                              "fallDetectionManager": ref("FallDetectionManager")}}}}


def bots(d, top):
    n = d["bots"]
    out = []
    for b in range(n):
        # A ring around the middle, the player's place (nearest the camera) left free.
        a = -math.pi / 2 + (b + 1) / (n + 1) * math.tau
        rr = 4.5 if b % 2 else 6.5
        at = V(math.cos(a) * rr, top + 0.3, math.sin(a) * rr)
        out.append({"template": "Characters/HexoBot", "name": "Bot%d" % b, "transform": {"position": at},
                    "set": {"": {"HexoAIController": {"moveSpeed": d["botSpeed"]}}}})
    return out


# ---------------------------------------------------------------- the bot template


def hexo_bot(d):
    with open(os.path.join(ROOT, "assets", "Characters", "Bot.json")) as f:
        base = json.load(f)
    kids = {c["name"]: c for c in base["children"]}
    comps = {c["type"]: c for c in base["components"]}
    model = {"name": "Model", "components": [copy.deepcopy(comps["Old_CharacterAnimController"]),
                                             copy.deepcopy(comps["Old_CharacterModelController"]),
                                             {"type": "RandomCharacterModel"}],
             "children": [copy.deepcopy(c) for c in base["children"] if c["name"] != "CharacterModel"]}
    ground = copy.deepcopy(kids["CharacterModel"])
    ground.pop("children", None)
    reach = d["probeReach"]
    probes = []
    for name, (x, z) in (("FrontCheck", (-reach, 0)), ("BackCheck", (reach, 0)), ("LeftCheck", (0, -reach)),
                         ("RightCheck", (0, reach))):
        probes.append(node(name, V(x, -0.18, z), [trigger_box((0.3, 0.3, 0.3)),
                                                  {"type": "ColliderCheck", "m_Collider": ref("ColliderCheck/" + name)}]))
    body = [c for c in base["components"] if c["type"] in ("Rigidbody", "CapsuleCollider")]
    bot = {"name": "HexoBot", "tag": base.get("tag", "Character"), "layer": base.get("layer", "Character"),
           "components": body + [{"type": "HexoAIController", "modelPos": ref("Model"), "moveSpeed": 4.0,
                                  "damageParticleSys": "Effects/CharacterHit"}],
           "children": [model, ground, {"name": "ColliderCheck", "children": probes}]}
    return bot


def main(argv):
    if len(argv) != 4:
        print("usage: hexogen.py DESCRIPTION.json SCENE.json BOT_TEMPLATE.json", file=sys.stderr)
        return 2
    try:
        with open(argv[1]) as f:
            d = json.load(f)
    except (OSError, ValueError) as e:
        print("hexogen: %s: %s" % (argv[1], e), file=sys.stderr)
        return 1
    for key in ("rings", "spacing", "tileAcross", "tileHeight", "floors", "trapConfig", "waitTime", "destroyBlockMat", "bots"):
        if key not in d:
            print("hexogen: %s: missing \"%s\"" % (argv[1], key), file=sys.stderr)
            return 1
    if len(d["floors"]) < 1:
        print("hexogen: %s: \"floors\" lists no floor" % argv[1], file=sys.stderr)
        return 1
    rng = random.Random(d.get("seed", 1))
    theme = d.get("theme", {})
    top = max(f["y"] for f in d["floors"]) + d["tileHeight"] / 2
    start = V(0, top + 0.1, -1.5 * d["spacing"] * 2)
    objs = world(d, theme, rng, start)
    objs += floors(d)
    objs += rims(d, theme)
    objs += pillars(d, theme, rng)
    objs += revival_triggers(d)
    objs.append(pit(d))
    objs += bots(d, top)
    objs.append(player(start))
    # No bot here walks a navmesh: the bake the scene gets on loading is kept coarse and quick.
    scene = {"settings": {"nav": {"cellSize": 1.0, "cellHeight": 0.2}}, "objects": objs}
    with open(argv[2], "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(argv[3], "w") as f:
        json.dump(hexo_bot(d), f, indent=1, ensure_ascii=False)
        f.write("\n")
    tiles = sum(len(o.get("children", [])) for o in objs if any(c.get("type") == "HexoLevelController" for c in o.get("components", [])))
    print("hexogen: %s: %d objects, %d tiles, %d bots; %s" % (argv[2], len(objs), tiles, d["bots"], argv[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
