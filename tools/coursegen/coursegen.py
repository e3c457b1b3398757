#!/usr/bin/env python3
"""coursegen: writes a course level's scene file from a short description.

    tools/coursegen/coursegen.py tools/coursegen/levels/Race.json assets/Scenes/Race.json

A description names the kind of level ("race", "ice", "avoid", "last"), its look, its
bots and the pieces of the course with their numbers (lengths, hazard spacing, speeds).
What every course level shares -- the SDK bridge, audio, level controller, dispatcher,
fall monitor, sun, sky and horizon, follow camera, player and the pit under it all -- is
made here, so a course changes by editing numbers and running this again.
"""
import json
import math
import random
import sys

# ---------------------------------------------------------------- building blocks


def V(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


def node(name, pos, components=None, scale=None, rot=None, children=None, tag=None, layer=None, active=None):
    n = {"name": name, "transform": {"position": pos}}
    if scale is not None:
        n["transform"]["scale"] = scale
    if rot is not None:
        n["transform"]["rotation"] = rot
    if tag:
        n["tag"] = tag
    if layer:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def mesh(name, material, shadows=True):
    # The built-in "Cylinder" is 2 units tall (radius 0.5); the boxes and the sphere are unit-sized.
    m = {"type": "MeshRenderer", "mesh": name, "materials": [material]}
    if not shadows:
        m["castShadows"] = False
    return m


def box(size=(1, 1, 1), trigger=False, friction=None, center=None):
    b = {"type": "BoxCollider", "size": list(size)}
    if trigger:
        b["isTrigger"] = True
    if friction is not None:
        b["friction"] = friction
    if center is not None:
        b["center"] = list(center)
    return b


def kinematic():
    return {"type": "Rigidbody", "isKinematic": True, "useGravity": False}


def ref(path):
    return {"ref": path}


class Theme:
    def __init__(self, d):
        self.floor = d.get("floor", "#f4f1e8")
        self.border = d.get("border", "#3d8bff")
        self.border2 = d.get("border2", "#ff7b5c")
        self.cliff = d.get("cliff", "#9ad06a")
        self.far = d.get("far", "#7cc7f2")
        self.hill = d.get("hill", "#8fd18a")
        self.hill2 = d.get("hill2", "#c6e6a0")
        self.sky_top = d.get("skyTop", "#4aa8ff")
        self.sky_bottom = d.get("skyBottom", "#dff3ff")
        self.sun = d.get("sun", "#fff2d8")
        self.friction = d.get("friction", 0.6)


# ---------------------------------------------------------------- shared scene parts


def common(kind, controller, start, theme, rng, extent):
    objs = [
        {"name": "Constant", "components": [{"type": "Constant", "isTest": False, "sChannel": "xiaomi"}]},
        {"template": "Controller/AudioController", "name": "AudioController"},
        {"name": "Level", "components": [{"type": controller}]},
        {"name": "CommonUpdate", "components": [{"type": "CommonUpdate"}]},
        {"name": "FallDetectionManager", "components": [{"type": "FallDetectionManager"}]},
        node("Sun", V(0, 30, 0), [{"type": "Light", "color": theme.sun, "intensity": 1.0, "shadows": True,
                                   "shadowStrength": 0.55, "shadowDistance": 45}], rot=V(50, 30, 0)),
    ]
    cam = node("Main Camera", V(0, 5.2, -8.5), [{"type": "Camera", "fieldOfView": 55, "near": 0.3, "far": 600,
                                                "skyTop": theme.sky_top, "skyBottom": theme.sky_bottom,
                                                "fogStart": 60, "fogEnd": 260}], rot=V(22, 0, 0), tag="MainCamera")
    objs.append(node("CameraRig", start, [{"type": "CameraController", "player": ref("Player")}], children=[cam]))
    # Horizon: water far below, hills around, clouds above; the drop under the course is plain to see.
    (x0, z0, x1, z1) = extent
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    radius = max(x1 - x0, z1 - z0) / 2
    objs.append(node("FarWater", V(cx, -24, cz), [mesh("Plane", theme.far, False)], scale=V(900, 1, 900)))
    for i in range(24):
        a = (i + rng.random() * 0.6) / 24 * math.tau
        d = radius + 45 + rng.random() * 70
        w = 30 + rng.random() * 40
        h = 14 + rng.random() * 22
        objs.append(node("Hill%d" % i, V(cx + math.cos(a) * d, -24, cz + math.sin(a) * d),
                         [mesh("Sphere", theme.hill if i % 3 else theme.hill2, False)], scale=V(w, h, w * 0.7),
                         rot=V(0, a * 57.3, 0)))
    for i in range(10):
        a = rng.random() * math.tau
        d = 50 + rng.random() * 120
        objs.append(node("Cloud%d" % i, V(cx + math.cos(a) * d, 26 + rng.random() * 16, cz + math.sin(a) * d),
                         [mesh("Sphere", "#ffffff", False)],
                         scale=V(14 + rng.random() * 10, 3 + rng.random() * 2, 7 + rng.random() * 4)))
    effects = {"name": "Effects", "children": [
        {"template": "Effects/CharacterHit", "name": "BotHit", "active": False,
         "set": {"": {"ParticleSystem": {"playOnAwake": True}}}}]}
    objs.append(effects)
    mode = {"race": "course", "ice": "course"}.get(kind, kind)
    objs.append({"name": "Autoplay", "components": [{"type": "CourseAutoplay", "mode": mode}]})
    return objs


def player(start, face=0.0, wall_to_back=True):
    """The player. On the arenas the only "Obstacle"-tagged things are the invisible warning
    volumes the bots listen to; push-back from them would throw a player off the platform
    for no reason they could see, so it is switched off there (walls and bars still push)."""
    fields = {"playerCamera": ref("CameraRig"), "resurrectionPos": start, "fallDetectionManager": ref("FallDetectionManager")}
    if not wall_to_back:
        fields["openWallToBack"] = False
    return {"template": "Characters/Player", "name": "Player", "transform": {"position": start, "rotation": V(0, face, 0)},
            "set": {"": {"PlayerController": fields}}}


def slab(name, centre, size, theme, friction=None, material=None, border=True):
    """A walkable block whose top is at centre.y + size.y/2, with coloured borders on its long sides."""
    (x, y, z), (sx, sy, sz) = centre, size
    kids = [node("Cliff", V(0, -0.5 - 1.2 / sy, 0), [mesh("RoundedBox", theme.cliff)],
                 scale=V(1 - 0.6 / sx, 2.4 / sy, 1 - 0.6 / sz))] if sy < 2 else []
    s = node(name, V(x, y, z), [mesh("RoundedBox", material or theme.floor),
                                box(friction=friction if friction is not None else theme.friction)],
             scale=V(sx, sy, sz), tag="Ground", layer="Ground", children=kids or None)
    out = [s]
    if border:
        t = 0.5
        top = y + sy / 2
        for side, col in ((-1, theme.border), (1, theme.border2)):
            # A low lip: it stops a stumble, not a real knock.
            out.append(node(name + "Rim%s" % ("L" if side < 0 else "R"), V(x + side * (sx / 2 + t / 2 - 0.05), top + 0.05, z),
                            [mesh("RoundedBox", col), box()], scale=V(t, 0.6, sz), layer="Wall"))
    return out


def checkpoint(name, z, y, width, at):
    """A trigger across the course; its child "ResurrectionPos" is where a fall brings one back."""
    local = V(at[0], at[1] - (y + 1.5), at[2] - z)
    return node(name, V(0, y + 1.5, z), [box((width, 3, 1.5), trigger=True), {"type": "NeoResurrectionBlock"}],
                layer="Trigger", children=[node("ResurrectionPos", local)])


def stick(name, pos, length, speed, force, stun, tag="Obstacle", stripes="Materials/StripeRedWhite", height=0.45,
          warn=None, speed_up=0.0, max_speed=0.0, thickness=0.35):
    """A sweeping bar on a post: turns about the post; the bar bats characters away."""
    post = node("Post", V(0, 0.7, 0), [mesh("Cylinder", "Materials/StripeYellowBlack"), box((1, 2, 1))],
                scale=V(0.7, 0.7, 0.7), tag=tag)
    bar = node("Bar", V(0, height, 0), [mesh("RoundedBox", stripes), box((1, 1, 1))], scale=V(length, thickness, 0.35), tag=tag)
    kids = [post, bar]
    comp = {"type": "RotatingStick", "rotationSpeed": speed, "bounceForce": force, "stunTime": stun,
            "commonUpdate": ref("CommonUpdate")}
    if speed_up:
        comp["speedUpPerSecond"] = speed_up
        comp["maxRotationSpeed"] = max_speed
    if warn:
        kids.append(warn)
    return node(name, pos, [kinematic(), comp], tag=tag, children=kids)


def swing_ball(name, pos, length, speed, force, stun, across=True):
    """A pendulum hanging from a gantry; it swings across the course."""
    ball = node("Ball", V(0, -length, 0), [mesh("Sphere", "Materials/StripeRedWhite"), {"type": "SphereCollider", "radius": 0.5}],
                scale=V(1.8, 1.8, 1.8), tag="Obstacle")
    rod = node("Rod", V(0, -length / 2, 0), [mesh("Cylinder", "#e8e8e8", False)], scale=V(0.15, length / 2, 0.15))
    pivot = node(name, pos, [kinematic(), {"type": "SwingBall", "rotateSpeed": speed, "minAngle": -50, "maxAngle": 50,
                                           "bounceForce": force, "stunTime": stun}],
                 rot=V(0, 90 if across else 0, 0), children=[rod, ball], tag="Obstacle")
    return pivot


def gantry(name, z, y, width):
    return [node(name + "L", V(-width / 2 - 0.6, y / 2, z), [mesh("RoundedBox", "#ffd23f"), box()], scale=V(0.5, y, 0.5)),
            node(name + "R", V(width / 2 + 0.6, y / 2, z), [mesh("RoundedBox", "#ffd23f"), box()], scale=V(0.5, y, 0.5)),
            node(name + "Top", V(0, y, z), [mesh("RoundedBox", "#ffd23f")], scale=V(width + 1.7, 0.5, 0.5))]


def rotator(name, pos, arm, speed):
    arms = [node("Arm%d" % i, V(0, 0.6, 0), [mesh("RoundedBox", "Materials/StripeYellowBlack"), box()],
                 scale=V(arm, 0.6, 0.5), rot=V(0, i * 90, 0), tag="Obstacle") for i in range(2)]
    hub = node("Hub", V(0, 0.8, 0), [mesh("Cylinder", "#ff3b3b"), box((1, 2, 1))], scale=V(0.8, 0.8, 0.8), tag="Obstacle")
    return node(name, pos, [kinematic(), {"type": "Rotator", "rotateSpeed": speed}], children=[hub] + arms, tag="Obstacle")


def door_wall(name, z, y, width, interval, phase_gap):
    """A wall across the course with three doors that slide up and down on their own beats."""
    parts = []
    n = 3
    cell = width / n
    for i in range(n):
        x = -width / 2 + cell * (i + 0.5)
        parts.append(node("%sFrame%d" % (name, i), V(x - cell / 2 + 0.25, y + 1.4, z), [mesh("RoundedBox", "#3d8bff"), box()],
                          scale=V(0.5, 2.8, 0.6)))
        parts.append(node("%sDoor%d" % (name, i), V(x + 0.25, y + 1.2, z),
                          [mesh("RoundedBox", "Materials/StripeYellowBlack"), box(), kinematic(),
                           {"type": "AutomaticDoor", "MoveDistance": 2.6, "MoveTime": 0.6, "MoveDirection": V(0, 1, 0),
                            "OpenCloseInterval": interval + i * phase_gap}],
                          scale=V(cell - 0.5, 2.4, 0.4), tag="Obstacle"))
    parts.append(node("%sFrameEnd" % name, V(width / 2 - 0.25, y + 1.4, z), [mesh("RoundedBox", "#3d8bff"), box()],
                      scale=V(0.5, 2.8, 0.6)))
    # No lintel over the doors: an open door rises through where it would be, and from the
    # follow camera it hid the course just behind the player.
    return parts


def arch(name, z, y, width, check):
    posts = [node(name + "L", V(-width / 2, y + 2, z), [mesh("RoundedBox", "Materials/StripeRedWhite")], scale=V(0.8, 4, 0.8)),
             node(name + "R", V(width / 2, y + 2, z), [mesh("RoundedBox", "Materials/StripeRedWhite")], scale=V(0.8, 4, 0.8)),
             node(name + "Banner", V(0, y + 4.2, z), [mesh("RoundedBox", "#ffd23f")], scale=V(width + 0.8, 0.9, 0.5))]
    goal = node("Goal", V(0, y + 1.5, z + 0.5), [box((width, 3, 1.2), trigger=True), {"type": check}], layer="Trigger")
    return posts + [goal]


def bot(name, at, controller, fields, speed):
    comps = [{"type": "NavAgent", "speed": speed, "acceleration": 20, "angularSpeed": 720, "radius": 0.42},
             dict({"type": controller}, **fields), {"type": "RandomCharacterModel"}]
    return {"template": "Characters/Bot", "name": name, "transform": {"position": at}, "components": comps}


def fall_pit(kind, extent):
    (x0, z0, x1, z1) = extent
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    size = (x1 - x0 + 80, 2, z1 - z0 + 80)
    if kind in ("race", "ice"):
        # Who refuses the revival keeps falling and is out when far below.
        return [node("Pit", V(cx, -40, cz), [box(size, trigger=True), {"type": "Race_GameOverCheck"}], layer="Trigger")]
    return [node("Pit", V(cx, -4, cz), [box(size, trigger=True),
                                         {"type": "Avoid_GameOverCheck", "gamePlayController": ref("Level")}], layer="Trigger")]


# ---------------------------------------------------------------- course kinds


def race_like(d, kind):
    rng = random.Random(d.get("seed", 1))
    theme = Theme(d.get("theme", {}))
    width = d.get("width", 10)
    objs, course, waypoints = [], [], []
    z = -8.0
    y = 0.0
    start = V(0, y + 0.1, -2)
    course += slab("StartPad", (0, y - 0.5, z + 9), (width + 4, 1, 18), theme)
    z += 18
    checkpoints = 0
    for si, sec in enumerate(d["sections"]):
        length = sec["length"]
        t = sec["type"]
        checkpoints += 1
        course.append(checkpoint("Checkpoint%d" % checkpoints, z + 0.8, y, width, V(0, y + 0.3, z + 2.5)))
        if t == "climb":
            rise = sec["rise"]
            ramp_len = sec.get("ramp", 24)
            ang = math.degrees(math.atan2(rise, ramp_len))
            hyp = math.hypot(rise, ramp_len)
            course.append(node("Ramp%d" % si, V(0, y + rise / 2 - 0.5, z + ramp_len / 2), [mesh("RoundedBox", theme.floor),
                                                                                        box(friction=theme.friction)],
                               scale=V(width, 1, hyp + 0.6), rot=V(-ang, 0, 0), tag="Ground", layer="Ground"))
            for k in range(int(ramp_len // 6)):
                waypoints.append(V(rng.uniform(-2, 2), y + rise * (k + 0.5) * 6 / ramp_len, z + (k + 0.5) * 6))
            z += ramp_len
            y += rise
            course += slab("Top%d" % si, (0, y - 0.5, z + (length - ramp_len) / 2), (width, 1, length - ramp_len), theme)
            for i, bz in enumerate(sec.get("sticks", [])):
                course.append(stick("TopStick%d_%d" % (si, i), V(0, y, z + bz), width - 1.2, sec.get("stickSpeed", 110) * (1 if i % 2 else -1),
                                    d.get("stickForce", 9), d.get("stickStun", 0.6)))
            sec_start = z
            z += length - ramp_len
        else:
            friction = sec.get("friction")
            course += slab("Floor%d" % si, (0, y - 0.5, z + length / 2), (width, 1, length), theme, friction=friction,
                           material=sec.get("material"))
            sec_start = z
            for i, bz in enumerate(sec.get("sticks", [])):
                course.append(stick("Stick%d_%d" % (si, i), V(0, y, z + bz), width - 1.2, sec.get("stickSpeed", 100) * (1 if i % 2 else -1),
                                    d.get("stickForce", 9), d.get("stickStun", 0.6)))
            for i, bz in enumerate(sec.get("balls", [])):
                course += gantry("Gantry%d_%d" % (si, i), z + bz, y + 7, width)
                course.append(swing_ball("Swing%d_%d" % (si, i), V(0, y + 7, z + bz), 5.6, sec.get("ballSpeed", 90),
                                         d.get("ballForce", 8), d.get("ballStun", 1.2)))
            for i, bz in enumerate(sec.get("rotators", [])):
                course.append(rotator("Spinner%d_%d" % (si, i), V((-1 if i % 2 else 1) * width * 0.22, y, z + bz), width * 0.42,
                                      sec.get("rotatorSpeed", 80)))
            for i, bz in enumerate(sec.get("doors", [])):
                course += door_wall("Doors%d_%d" % (si, i), z + bz, y, width, sec.get("doorInterval", 1.6), 0.35)
            for i, (bz, side) in enumerate(sec.get("launchers", [])):
                course.append(launcher("Launcher%d_%d" % (si, i), V(side * (width / 2 + 2.2), y + 1.2, z + bz), side, sec))
            for i, (bz, side) in enumerate(sec.get("water", [])):
                course.append(water("Water%d_%d" % (si, i), V(side * width * 0.3, y, z + bz), width * 0.36))
            z += length
        for k in range(int(length // 8)):
            wz = sec_start + (k + 0.5) * 8
            if t != "climb" or wz < z:
                waypoints.append(V(rng.uniform(-width / 4, width / 4), y, wz))
    goal_z = z - 6
    check = "RaceGameEndingCheck" if kind == "race" else "IceGameEndingCheck"
    course += arch("GoalArch", goal_z, y, width, check)
    course += slab("Finish", (0, y - 0.5, z + 5), (width + 4, 1, 10), theme, material="#ffe9a8")
    waypoints = [w for w in waypoints if w[2] < goal_z - 1] + [V(0, y, goal_z + 3)]
    extent = (-width / 2 - 4, -10, width / 2 + 4, z + 10)
    objs += common(kind, d["controller"], start, theme, rng, extent)
    objs.append({"name": "Course", "children": course})
    objs.append({"name": "Waypoints", "children": [node("W%d" % i, w) for i, w in enumerate(waypoints)]})
    controller = "RaceAIController" if kind == "race" else "IceAIController"
    bots = []
    n = d["bots"]
    lo, hi = d.get("botSpeed", [2.8, 4.0])
    # The bots line up on the start pad around the player, four abreast; a place that
    # would touch the player's is left free (the rows go on behind the others' backs).
    places = []
    slot = 0
    while len(places) < n:
        row, col = divmod(slot, 4)
        slot += 1
        at = V(-width / 2 + 1.6 + col * (width - 3.2) / 3, start[1], -5.5 + row * 1.6)
        if abs(at[0]) < 1.2 and abs(at[2] - start[2]) < 1.2:
            continue
        places.append(at)
    for b, at in enumerate(places):
        fields = {"targetPosList": [ref("Waypoints/W%d" % i) for i in range(len(waypoints))],
                  "moveSpeed": round(lo + (hi - lo) * b / max(1, n - 1), 2),
                  "damageParticleSys": "Effects/CharacterHit",
                  "fallDetectionManager": ref("FallDetectionManager"), "commonUpdate": ref("CommonUpdate"),
                  "resurrectionPos": V(at[0], at[1] + 0.3, at[2])}
        speed = fields["moveSpeed"]
        bots.append(bot("Bot%d" % b, at, controller, fields, speed))
    objs += bots
    objs.append(player(start))
    objs += fall_pit(kind, extent)
    return objs


def launcher(name, pos, side, sec):
    face = -90 if side > 0 else 90
    shot = node("ShotPoint", V(0, 0.2, 0.9))
    body = node("Balloon", V(0, 1.6, 0), [mesh("Sphere", "#ff7bb0")], scale=V(1.6, 1.9, 1.6))
    base = node("Cannon", V(0, 0, 0.4), [mesh("Cylinder", "Materials/StripeRedWhite")], scale=V(0.7, 0.9, 0.7), rot=V(90, 0, 0))
    bomb = node("FruitBomb", V(0, 0, 0), [mesh("Sphere", "#ff9a1f"), {"type": "SphereCollider", "radius": 0.5},
                                          {"type": "Rigidbody", "mass": 1, "useGravity": False},
                                          {"type": "FruitBomb", "bounceForce": sec.get("bombForce", 8), "stunTime": 0.3}],
                scale=V(0.7, 0.7, 0.7), active=False, tag="Obstacle")
    pad = node("Pad", V(0, -0.7, 0), [mesh("RoundedBox", "#ffffff"), box()], scale=V(2.4, 0.6, 2.4))
    return node(name, pos, [{"type": "SnowBallBallon", "m_ShotInterval": sec.get("shotInterval", 3.0),
                              "m_ShotForce": sec.get("shotForce", 9.0), "waitTime": sec.get("firstWait", 2.0),
                              "m_Bomb": ref("Course/%s/FruitBomb" % name)}],
                rot=V(0, face, 0), children=[shot, body, base, bomb, pad])


def water(name, pos, size):
    return node(name, V(pos[0], pos[1] + 0.02, pos[2]), [mesh("RoundedBox", "#5ec8ff"),
                                                          box((1, 1, 1), trigger=True),
                                                          {"type": "NeoColliderCheck", "checkTags": ["Player"]},
                                                          {"type": "Ice_GameOverCheck", "gamePlayController": ref("Level")}],
                scale=V(size, 0.1, 3.0), layer="Trigger")


def arena(d, kind):
    rng = random.Random(d.get("seed", 1))
    theme = Theme(d.get("theme", {}))
    objs, course = [], []
    if kind == "last":
        r = d.get("radius", 9)
        extent = (-r, -r, r, r)
        start = V(0, 0.1, -r * 0.55)
        # A round platform built from thin wedges of boxes (the walkable part) under a disc.
        course.append(node("Platform", V(0, -0.5, 0), [mesh("Cylinder", theme.floor), disc_collider(32)],
                           scale=V(2 * r, 0.5, 2 * r), tag="Ground", layer="Ground"))
        course.append(node("Rim", V(0, -0.62, 0), [mesh("Cylinder", theme.border)], scale=V(2 * r + 0.8, 0.4, 2 * r + 0.8)))
        course.append(node("Cliff", V(0, -3, 0), [mesh("Cylinder", theme.cliff)], scale=V(2 * r - 1, 2, 2 * r - 1)))
        for i, s in enumerate(d["sticks"]):
            markers = [node("Dodge%d" % k, V(math.cos(a) * r * 0.6, 0, math.sin(a) * r * 0.6))
                       for k, a in enumerate([0.4, 2.0, 3.6, 5.2])]
            # How far ahead of the bar (either side) the bots are warned.
            # The bots hop over the bar (its depth is 0.35) as it comes.
            warn = node("Warning", V(0, 0.6, 0), [box((2 * r, 1.2, s.get("warnDepth", 3.5)), trigger=True),
                                                 {"type": "AvoidObstacle", "hopOver": True, "barHalfDepth": 0.175}],
                        tag="Obstacle", layer="Trigger", children=markers)
            course.append(stick("Sweeper%d" % i, V(0, 0, 0), 2 * r + 1, s["speed"], s.get("force", 9), s.get("stun", 1.0),
                                tag="StunObstacle", height=s.get("height", 0.45), warn=warn,
                                speed_up=s.get("speedUp", 0), max_speed=s.get("maxSpeed", 0), thickness=s.get("thickness", 0.35)))
        # The bots stand round the ring; of its places the one nearest the player's is
        # left to the player.
        ring = [(math.cos(a) * r * 0.6, math.sin(a) * r * 0.6) for a in
                [i / (d["bots"] + 1) * math.tau + 0.3 for i in range(d["bots"] + 1)]]
        ring.remove(min(ring, key=lambda p: math.hypot(p[0] - start[0], p[1] - start[2])))
        spawn = ring
    else:
        hx, hz = d["size"][0] / 2, d["size"][1] / 2
        extent = (-hx, -hz, hx, hz)
        start = V(0, 0.1, -hz + 4)
        course += slab("Platform", (0, -0.5, 0), (2 * hx, 1, 2 * hz), theme)
        conv = d["conveyor"]
        walls = []
        for w in range(conv["walls"]):
            gaps = conv["gaps"][w % len(conv["gaps"])]
            walls.append(avoid_wall("Wall%d" % w, hx, gaps, conv.get("wallHeight", 1.6)))
        markers = [node("InitPos", V(0, 0, hz + 4)), node("FrontPos", V(0, 0, hz - 1)),
                   node("EndPos", V(0, 0, -hz - 3)), node("HidePos", V(0, -30, -hz - 3))]
        course.append({"name": "Conveyor",
                       "components": [{"type": "ObstacleController", "startTime": conv.get("startTime", 4),
                                       "obstacleInterval": conv["interval"], "obstacleSpeed": conv["speed"],
                                       "m_ObstacleList": [ref("Course/Conveyor/Wall%d" % w) for w in range(conv["walls"])],
                                       "m_InitPos": ref("Course/Conveyor/InitPos"), "m_FrontPos": ref("Course/Conveyor/FrontPos"),
                                       "m_EndPos": ref("Course/Conveyor/EndPos"), "m_HidePos": ref("Course/Conveyor/HidePos")}],
                       "children": markers + walls})
        spawn = [(-hx + 2 + (i % 6) * (2 * hx - 4) / 5, -hz * 0.2 + (i // 6) * 3) for i in range(d["bots"])]
    objs += common(kind, "AvoidSceneController", start, theme, rng, extent)
    objs.append({"name": "Course", "children": course})
    for b, (x, z) in enumerate(spawn):
        trigger = node("Trigger", V(0, 0.75, 0), [box((1.2, 1.5, 1.2), trigger=True), {"type": "NeoColliderCheck", "checkTags": ["Obstacle"]}],
                       layer="Trigger")
        fields = {"fallDetectionManager": ref("FallDetectionManager")}
        bt = bot("Bot%d" % b, V(x, 0.1, z), "AvoidAIController", fields, d.get("botSpeed", 3.2))
        bt["children"] = [trigger]
        objs.append(bt)
    objs.append(player(start, wall_to_back=False))
    objs += fall_pit(kind, extent)
    return objs


def disc_collider(segments):
    """A convex prism fitting the built-in cylinder mesh (radius 0.5, from y -1 to 1), as a mesh collider."""
    verts, idx = [], []
    for ring_y in (-1.0, 1.0):
        for k in range(segments):
            a = k / segments * math.tau
            verts.append(V(math.cos(a) * 0.5, ring_y, math.sin(a) * 0.5))
    verts += [V(0, -1, 0), V(0, 1, 0)]
    bc, tc = 2 * segments, 2 * segments + 1
    for k in range(segments):
        n = (k + 1) % segments
        idx += [bc, n, k, tc, segments + k, segments + n]
        idx += [k, n, segments + n, k, segments + n, segments + k]
    return {"type": "MeshCollider", "vertices": verts, "indices": idx, "convex": True, "friction": 0.6}


def avoid_wall(name, hx, gaps, height):
    """A wall across the platform with gaps (x centre, width); its warning volume runs ahead of it."""
    pieces, markers = [], []
    edges = sorted((g[0] - g[1] / 2, g[0] + g[1] / 2) for g in gaps)
    x = -hx - 1
    for i, (a, b) in enumerate(edges + [(hx + 1, hx + 1)]):
        if a - x > 0.05:
            pieces.append(node("Block%d" % i, V((x + a) / 2, height / 2, 0), [mesh("RoundedBox", "Materials/StripeRedWhite"), box()],
                               scale=V(a - x, height, 0.8), tag="StunObstacle"))
        x = b
    for i, (gx, gw) in enumerate(gaps):
        markers.append(node("Gap%d" % i, V(gx, 0, 0)))
    warn = node("Warning", V(0, 0.7, -4), [box((2 * hx + 2, 1.4, 7), trigger=True), {"type": "AvoidObstacle"}],
                tag="Obstacle", layer="Trigger", children=markers)
    return node(name, V(0, -30, 0), [kinematic()], children=pieces + [warn], tag="StunObstacle")


def main(argv):
    if len(argv) != 3:
        print("usage: coursegen.py DESCRIPTION.json SCENE.json", file=sys.stderr)
        return 2
    try:
        with open(argv[1]) as f:
            d = json.load(f)
    except (OSError, ValueError) as e:
        print("coursegen: %s: %s" % (argv[1], e), file=sys.stderr)
        return 1
    kind = d.get("kind")
    if kind in ("race", "ice"):
        objs = race_like(d, kind)
    elif kind in ("avoid", "last"):
        objs = arena(d, kind)
    else:
        print("coursegen: %s: \"kind\" must be race, ice, avoid or last (is %r)" % (argv[1], kind), file=sys.stderr)
        return 1
    scene = {"settings": {"nav": {"agentRadius": 0.42, "layers": ["Ground"]}}, "objects": objs}
    with open(argv[2], "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")
    bots = sum(1 for o in objs if o.get("template") == "Characters/Bot")
    print("coursegen: %s: %d objects, %d bots" % (argv[2], len(objs), bots))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
