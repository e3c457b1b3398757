#!/usr/bin/env python3
"""Writes the menu screens' templates under assets/UI/ (main menu, store and its rows,
map modes, settings, daily tasks and their rows, the star offer). The screens share one
look: cream rounded panels with a navy edge, bold labels with an outline, glossy pill
buttons, a yellow star for the currency. Every label goes through the text table
(LocalizationText keys of My/lang). Reference resolution 1920 x 1080; each block is
anchored to its corner or the centre so that 4:3 through 20:9 all fit.

Run it after changing a layout here and commit the JSON it writes:
    tools/menuui/make-menu-ui.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "UI")

NAVY = "#2b3a67"
CREAM_TOP, CREAM_BOTTOM = "#fff7e0", "#ffe3a8"
BUTTONS = {  # top, bottom of the glossy gradient
    "green": ("#8cf06a", "#25a244"),
    "yellow": ("#fff27a", "#ffb81c"),
    "blue": ("#8fd8ff", "#2f8fe0"),
    "pink": ("#ffa6d8", "#e84fa0"),
    "orange": ("#ffc46b", "#f07a12"),
    "purple": ("#c9a6ff", "#7b4fe0"),
    "grey": ("#eef0f5", "#b7bdcc"),
    "red": ("#ff9a8a", "#e0453a"),
    "white": ("#ffffff", "#e6ecfa"),
}


def rt(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def node(name, *components, children=None, active=True):
    n = {"name": name, "components": [c for c in components if c]}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def panel_image(radius=48, outline=8):
    return {"type": "Image", "shape": 1, "cornerRadius": radius, "useGradient": True, "gradientTop": CREAM_TOP,
            "gradientBottom": CREAM_BOTTOM, "outlineWidth": outline, "outlineColor": NAVY,
            "shadowOffset": [0, -14], "shadowColor": "#1d274855"}


def pill(colour, radius=None, outline=5, shadow=True, h=96):
    top, bottom = BUTTONS[colour]
    img = {"type": "Image", "shape": 1, "cornerRadius": radius if radius is not None else h / 2, "useGradient": True,
           "gradientTop": top, "gradientBottom": bottom, "outlineWidth": outline, "outlineColor": NAVY}
    if shadow:
        img["shadowOffset"] = [0, -8]
        img["shadowColor"] = "#1d274850"
    return img


def label(key, size=44, colour="#ffffff", outline=NAVY, width=5, align=4, bold=True, wrap=False, text=""):
    t = {"type": "Text", "text": text, "fontSize": size, "alignment": align, "bold": bold, "color": colour, "wrap": wrap}
    if outline:
        t["outlineColor"] = outline
        t["outlineWidth"] = width
    comps = [t]
    if key:
        comps.append({"type": "LocalizationText", "key": key})
    return comps


def text_node(name, key, rect, **kw):
    return node(name, rect, *label(key, **kw))


def button(name, rect, colour, key=None, size=44, children=None, h=96, radius=None):
    kids = []
    if key:
        kids.append(text_node("Text", key, stretch(8), size=size))
    kids += children or []
    return node(name, rect, pill(colour, radius=radius, h=h), {"type": "Button"}, {"type": "ButtonSound"}, children=kids)


def star(name, rect):
    return node(name, rect, {"type": "Image", "shape": 3, "useGradient": True, "gradientTop": "#fff27a",
                             "gradientBottom": "#ffb81c", "outlineWidth": 5, "outlineColor": "#c0630f",
                             "raycastTarget": False})


def star_count_panel(rect):
    # The balance: a white pill with the star, the count and a round "+" for a video.
    return node("StarCountPanel", rect,
                {"type": "Image", "shape": 1, "cornerRadius": 48, "color": "#ffffff", "outlineWidth": 5,
                 "outlineColor": NAVY, "shadowOffset": [0, -8], "shadowColor": "#1d274850"},
                children=[
                    star("Star", rt((0, 0.5), None, (0.5, 0.5), (52, 0), (76, 76))),
                    text_node("StarCountText", None, rt((0, 0), (1, 1), (0, 0.5), (96, 0), (-196, 0)), size=50,
                              colour="#f07a12", outline="#ffffff", width=3, align=3),
                    button("AddStarBtn", rt((1, 0.5), None, (1, 0.5), (-10, 0), (80, 80)), "green", radius=40, h=80,
                           children=[text_node("Plus", None, stretch(), size=60, text="+")]),
                ])


def dim_root(name, component, navigator=None, extra=None):
    comps = [stretch(), {"type": "CanvasGroup"}, {"type": "Image", "color": "#1d274899"}, component]
    nav = {"type": "FocusNavigator"}
    nav.update(navigator or {})
    comps.append(nav)
    return {"name": name, "components": comps, "children": extra or []}


def header(title_key, close_key="close"):
    return node("Header", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 130)), children=[
        text_node("Title", title_key, rt((0.5, 1), None, (0.5, 1), (0, -22), (700, 96)), size=64),
        button("CloseBtn", rt((1, 1), None, (1, 1), (-26, -24), (190, 84)), "red", close_key, size=40, h=84),
    ])


def write(name, tree):
    path = os.path.join(ROOT, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(os.path.relpath(path))


# ---------------------------------------------------------------- main menu

def main_menu():
    store_btns = []
    for obj, kind, key in [("RewardBtn", 0, "free_stars"), ("MoreGameBtn", 2, "more_games"), ("PrivacyBtn", 3, "privacy"),
                           ("ServiceBtn", 4, "service"), ("LangBtn", 7, "language"), ("ExitBtn", 5, "exit")]:
        b = button(obj, rt((0, 0.5), None, (0.5, 0.5), (0, 0), (190, 76)), "white", None, h=76)
        b["children"] = [text_node("Text", key, stretch(6), size=30, colour=NAVY, outline=None)]
        b["components"].append({"type": "ButtonMgr", "name": kind})
        store_btns.append(b)
    store_btns.append(node("AgeMark", rt((0, 0.5), None, (0.5, 0.5), (0, 0), (84, 104)), {"type": "ButtonMgr", "name": 6},
                           children=[
                               node("img", stretch(), {"type": "Image", "preserveAspect": True, "raycastTarget": False}),
                               text_node("Text", "age_tip", rt((0, 0.5), None, (0, 0.5), (0, 0), (190, 76)), size=28,
                                         colour="#ffffff", width=4),
                           ]))
    return {
        "name": "MainMenuPanel",
        "components": [stretch(), {"type": "CanvasGroup"}, {"type": "MainMenuPanel"},
                       {"type": "FocusNavigator", "defaultButton": "PlayBtns/MatchModeBtn"}],
        "children": [
            node("TouchField", stretch(), children=[
                node("ModelJoystick", stretch(), {"type": "Image", "color": "#ffffff00"}, {"type": "ModelTouchField"}),
            ]),
            node("Header", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 150)), children=[
                star_count_panel(rt((0, 1), None, (0, 1), (40, -30), (400, 96))),
                text_node("Title", "game_title", rt((0.5, 1), None, (0.5, 1), (0, -22), (760, 120)), size=96, width=7),
                button("ConfigBtn", rt((1, 1), None, (1, 1), (-40, -30), (210, 96)), "blue", "settings", size=42),
            ]),
            node("LeftBtns", rt((0, 0.5), None, (0, 0.5), (40, 10), (300, 330)), children=[
                button("StoreBtn", rt((0.5, 1), None, (0.5, 1), (0, 0), (300, 150)), "pink", "store", size=56, radius=44,
                       h=150),
                button("TaskBtn", rt((0.5, 0), None, (0.5, 0), (0, 0), (300, 150)), "orange", "tasks", size=46, radius=44,
                       h=150, children=[
                           node("Badge", rt((1, 1), None, (0.5, 0.5), (-16, -12), (56, 56)),
                                {"type": "Image", "shape": 2, "color": "#ff3b30", "outlineWidth": 4, "outlineColor": "#ffffff",
                                 "raycastTarget": False},
                                children=[text_node("Mark", None, stretch(), size=40, outline=None, text="!")], active=False),
                       ]),
            ]),
            node("PlayBtns", rt((1, 0), None, (1, 0), (-50, 140), (600, 380)), children=[
                button("MatchModeBtn", rt((0.5, 1), None, (0.5, 1), (0, 0), (600, 200)), "yellow", "start_match", size=84,
                       radius=60, h=200),
                button("PacManModeBtn", rt((0, 0), None, (0, 0), (0, 0), (288, 150)), "green", "gold_rush", size=46,
                       radius=44, h=150),
                button("MapModeBtn", rt((1, 0), None, (1, 0), (0, 0), (288, 150)), "purple", "map_mode", size=44, radius=44,
                       h=150),
            ]),
            node("StoreBtns", rt((0, 0), None, (0, 0), (34, 24), (1100, 110)),
                 {"type": "HorizontalLayoutGroup", "spacing": 16, "childAlignment": 3, "childControlWidth": False,
                  "childControlHeight": False}, children=store_btns),
        ],
    }


# ---------------------------------------------------------------- store

def store_panel():
    def grid(name):
        return node(name, rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                    {"type": "GridLayoutGroup", "cellSize": [210, 256], "spacing": [22, 22], "constraint": 1,
                     "constraintCount": 4, "childAlignment": 0})

    def section(name, key):
        return node(name, rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 60)),
                    *label(key, size=40, colour=NAVY, outline=None, align=3), {"type": "LayoutElement", "preferredHeight": 60})

    return {
        "name": "StorePanel",
        "components": [stretch(), {"type": "CanvasGroup"}, {"type": "StorePanel"},
                       {"type": "FocusNavigator", "defaultButton": "Header/BackBtn"}],
        "children": [
            node("TouchField", rt((0, 0), (1, 1), (0, 0.5), (0, 0), (0, 0)), children=[
                node("ModelJoystick", stretch(), {"type": "Image", "color": "#ffffff00"}, {"type": "ModelTouchField"}),
            ]),
            node("Header", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 150)), children=[
                button("BackBtn", rt((0, 1), None, (0, 1), (40, -30), (210, 96)), "blue", "back", size=42),
                text_node("Title", "store", rt((0.5, 1), None, (0.5, 1), (0, -22), (600, 110)), size=80, width=7),
                star_count_panel(rt((1, 1), None, (1, 1), (-40, -30), (400, 96))),
            ]),
            node("RightPanel", rt((1, 0), (1, 1), (1, 0.5), (-40, -70), (1010, -220)), panel_image(), children=[
                node("Content", stretch(24), children=[
                    node("ScrollView", stretch(),
                         {"type": "ScrollRect", "content": {"ref": "RightPanel/Content/ScrollView/Viewport/Content"},
                          "viewport": {"ref": "RightPanel/Content/ScrollView/Viewport"}, "horizontal": False,
                          "vertical": True},
                         children=[
                             node("Viewport", stretch(), {"type": "Image", "shape": 1, "cornerRadius": 30,
                                                          "color": "#ffffff80"}, {"type": "RectMask2D"}, children=[
                                 node("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                                      {"type": "VerticalLayoutGroup",
                                       "padding": {"left": 24, "right": 24, "top": 12, "bottom": 24}, "spacing": 10,
                                       "childControlWidth": True, "childControlHeight": True,
                                       "childForceExpandWidth": True, "childForceExpandHeight": False},
                                      {"type": "ContentSizeFitter", "verticalFit": 2},
                                      children=[section("OwnedTitle", "owned"), grid("UnlockList"),
                                                section("LockedTitle", "locked"), grid("LockList")]),
                             ]),
                         ]),
                ]),
            ]),
        ],
    }


def store_item():
    bottom = rt((0.5, 0), None, (0.5, 0), (0, 12), (186, 58))
    return {
        "name": "StoreItem",
        "components": [rt(size=(210, 256)),
                       {"type": "Image", "shape": 1, "cornerRadius": 30, "useGradient": True, "gradientTop": "#ffffff",
                        "gradientBottom": "#eef3ff", "outlineWidth": 5, "outlineColor": "#9fb0d8"},
                       {"type": "Button"}, {"type": "ButtonSound"}, {"type": "StoreItem"}],
        "children": [
            node("StoreIcon", rt((0.5, 1), None, (0.5, 1), (0, -12), (170, 170)),
                 {"type": "Image", "shape": 1, "cornerRadius": 24, "preserveAspect": True, "raycastTarget": False}),
            node("BuyView", bottom, {"type": "Image", "shape": 1, "cornerRadius": 29, "color": "#fff3c4",
                                     "outlineWidth": 3, "outlineColor": "#f0a81c", "raycastTarget": False}, children=[
                star("Star", rt((0, 0.5), None, (0.5, 0.5), (30, 0), (44, 44))),
                node("Price", stretch(), children=[
                    text_node("PriceText", None, rt((0, 0), (1, 1), (0, 0.5), (56, 0), (-64, 0)), size=38,
                              colour="#f07a12", outline="#ffffff", width=3, align=3),
                ]),
            ]),
            node("ActiveView", bottom, pill("purple", outline=3, shadow=False, h=58), children=[
                # the video mark, drawn like the HUD's (a picture reads at any size, unlike a tiny glyph)
                node("Play", rt((0, 0.5), None, (0.5, 0.5), (28, 0), (44, 44)),
                     {"type": "Image", "sprite": "Sprite/Hud/video", "preserveAspect": True, "raycastTarget": False}),
                text_node("Text", "video_badge", rt((0, 0), (1, 1), (0, 0.5), (48, 0), (-54, 0)), size=28, width=3),
            ]),
            node("WornView", bottom, pill("green", outline=3, shadow=False, h=58), children=[
                text_node("Text", "worn", stretch(4), size=30, width=3),
            ], active=False),
        ],
    }


# ---------------------------------------------------------------- map modes

CARDS = [  # mode text key, games, browser games, preview picture
    ("mode_classic", ["Race", "Ice", "Last"], ["Race_WebGL", "Ice_WebGL", "Last_WebGL"], "Sprite/scene_00"),
    ("mode_survival", ["Avoid", "Hexo", "Last"], ["Avoid_WebGL", "Hexo", "Last_WebGL"], "Sprite/scene_01"),
    ("mode_hexo", ["Hexo"], ["Hexo"], "Sprite/scene_01"),
    ("mode_ice", ["Ice"], ["Ice_WebGL"], "Sprite/scene_02"),
    ("gold_rush", ["Pac_GoldRush"], ["Pac_GoldRush"], "Sprite/scene_00"),
]
CARD_COLOURS = ["blue", "pink", "orange", "white", "yellow"]


def map_mode_panel():
    cards = []
    for i, (key, games, web, picture) in enumerate(CARDS):
        top, bottom = BUTTONS[CARD_COLOURS[i]]
        cards.append({
            "name": "MapModeItem%d" % i,
            "components": [rt(size=(268, 560)),
                           {"type": "Image", "shape": 1, "cornerRadius": 36, "useGradient": True, "gradientTop": top,
                            "gradientBottom": bottom, "outlineWidth": 6, "outlineColor": NAVY,
                            "shadowOffset": [0, -10], "shadowColor": "#1d274850"},
                           {"type": "MapModeItem", "gameNames": games, "webglGameName": web}],
            "children": [
                node("Content", stretch(), children=[
                    node("PreviewImg", rt((0.5, 1), None, (0.5, 1), (0, -18), (232, 232)),
                         {"type": "Image", "sprite": picture, "shape": 1, "cornerRadius": 26, "raycastTarget": False,
                          # the gold rush shows the course in gold
                          "color": "#ffd76a" if key == "gold_rush" else "#ffffff"}),
                    text_node("ModeText", key, rt((0.5, 1), None, (0.5, 1), (0, -266), (250, 80)), size=46, width=5),
                    text_node("Games", "games_%d" % len(games), rt((0.5, 1), None, (0.5, 1), (0, -340), (250, 50)),
                              size=30, colour=NAVY, outline="#ffffff", width=3),
                ]),
                button("AgreeBtn", rt((0.5, 0), None, (0.5, 0), (0, 22), (220, 96)), "green", "start", size=46),
            ],
        })
    return dim_root("MapModePanel", {"type": "MapModePanel"}, {"defaultButton": "Window/Cards/MapModeItem0/AgreeBtn"}, [
        node("Window", rt(size=(1540, 800), pos=(0, -20)), panel_image(), children=[
            text_node("Title", "map_mode", rt((0.5, 1), None, (0.5, 1), (0, -22), (700, 96)), size=64),
            node("Cards", rt((0.5, 0), None, (0.5, 0), (0, 40), (1480, 580)),
                 {"type": "HorizontalLayoutGroup", "spacing": 22, "childAlignment": 4, "childControlWidth": False,
                  "childControlHeight": False}, children=cards),
        ]),
        button("CloseBtn", rt(pos=(650, 334), size=(190, 84)), "red", "close", size=40, h=84),
    ])


# ---------------------------------------------------------------- settings
# Sections down the left (a tab each, and the entry to the key and pad bindings), the
# chosen section's rows on the right: a label, then a switch, a slider with its value, or
# a row of choices. One section shows at a time; ConfigPanel switches them.

ROW_H, ROW_GAP = 118, 22
LABEL_W = 440


def switch(name, rect, path):
    # A pill with a knob at the "on" (right) or "off" (left) end and the word on the other
    # half: the state reads from position and text, not only from the colour.
    return node(name, rect, pill("green", h=96), {"type": "Button"}, {"type": "ButtonSound"},
                {"type": "Toggle", "knob": {"ref": path + "/Knob"}},
                children=[
                    node("Knob", rt((1, 0.5), None, (1, 0.5), (-8, 0), (80, 80)),
                         {"type": "Image", "shape": 2, "color": "#ffffff", "outlineWidth": 4, "outlineColor": NAVY,
                          "raycastTarget": False}),
                    text_node("Text", "on", rt((0.5, 0.5), None, (0.5, 0.5), (-44, 0), (140, 80)), size=40),
                ])


def slider(name, rect, lo, hi, step, path):
    # An invisible hit area as tall as a row's controls; the track, its fill and the
    # handle inside it.
    return node(name, rect, {"type": "Image", "color": "#00000000"}, {"type": "Button"},
                {"type": "Slider", "minValue": lo, "maxValue": hi, "step": step, "value": hi,
                 "fill": {"ref": path + "/Track/Fill"}, "handle": {"ref": path + "/Track/Handle"}},
                children=[
                    node("Track", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 36)),
                         {"type": "Image", "shape": 1, "cornerRadius": 18, "color": "#ffffff", "outlineWidth": 4,
                          "outlineColor": NAVY, "raycastTarget": False},
                         children=[
                             node("Fill", rt((0, 0), (1, 1), (0, 0.5), (0, 0), (0, 0)),
                                  {"type": "Image", "shape": 1, "cornerRadius": 18, "useGradient": True,
                                   "gradientTop": "#8fd8ff", "gradientBottom": "#2f8fe0", "outlineWidth": 4,
                                   "outlineColor": NAVY, "raycastTarget": False}),
                             node("Handle", rt((1, 0.5), None, (0.5, 0.5), (0, 0), (68, 68)),
                                  {"type": "Image", "shape": 2, "useGradient": True, "gradientTop": "#fff27a",
                                   "gradientBottom": "#ffb81c", "outlineWidth": 5, "outlineColor": NAVY,
                                   "raycastTarget": False}),
                         ]),
                ])


def choice(name, rect, key):
    # One of a row of choices; the chosen one turns yellow and shows a dot.
    return node(name, rect, pill("white", h=88), {"type": "Button"}, {"type": "ButtonSound"}, children=[
        node("Mark", rt((0, 0.5), None, (0.5, 0.5), (26, 0), (22, 22)),
             {"type": "Image", "shape": 2, "color": NAVY, "raycastTarget": False}, active=False),
        # The words start right of the dot, so a long word never runs under it.
        text_node("Text", key, rt((0, 0), (1, 1), (0.5, 0.5), (16, 0), (-56, 0)), size=34, colour=NAVY, outline=None),
    ])


def setting_row(name, key, index, control):
    return node(name, rt((0, 1), (1, 1), (0.5, 1), (0, -20 - index * (ROW_H + ROW_GAP)), (0, ROW_H)), children=[
        text_node("Label", key, rt((0, 0), (0, 1), (0, 0.5), (20, 0), (LABEL_W, 0)), size=44, colour=NAVY,
                  outline=None, align=3),
        node("Control", rt((0, 0), (1, 1), (0, 0.5), (LABEL_W + 40, 0), (-(LABEL_W + 60), 0)), children=control),
    ])


def switch_row(page, name, key, index):
    return setting_row(name, key, index, [switch("Switch", rt((0, 0.5), None, (0, 0.5), (0, 0), (240, 96)),
                                                 "Panel/Pages/%s/%s/Control/Switch" % (page, name))])


def slider_row(page, name, key, index, lo, hi, step):
    return setting_row(name, key, index, [
        slider("Slider", rt((0, 0.5), None, (0, 0.5), (20, 0), (540, 96)), lo, hi, step,
               "Panel/Pages/%s/%s/Control/Slider" % (page, name)),
        text_node("Value", None, rt((1, 0.5), None, (1, 0.5), (0, 0), (150, 80)), size=44, colour=NAVY,
                  outline=None, align=5),
    ])


def choice_row(name, key, index, options):
    kids, x = [], 0
    for opt_name, opt_key, width in options:
        kids.append(choice(opt_name, rt((0, 0.5), None, (0, 0.5), (x, 0), (width, 88)), opt_key))
        x += width + 14
    return setting_row(name, key, index, kids)


SECTIONS = [  # tab name, text key
    ("Audio", "settings_audio"), ("Display", "settings_display"), ("Language", "settings_language"),
    ("Camera", "settings_camera"), ("Interface", "settings_interface"),
]


def section_pages():
    return [
        node("Audio", stretch(), children=[
            switch_row("Audio", "Bgm", "music", 0),
            slider_row("Audio", "MusicVolume", "music_volume", 1, 0, 1, 0.05),
            switch_row("Audio", "Se", "sound", 2),
            slider_row("Audio", "SoundVolume", "sound_volume", 3, 0, 1, 0.05),
        ]),
        node("Display", stretch(), children=[
            choice_row("WindowMode", "window_mode", 0, [("Windowed", "mode_windowed", 250),
                                                        ("Fullscreen", "mode_fullscreen", 250),
                                                        ("Borderless", "mode_borderless", 250)]),
            slider_row("Display", "RenderScale", "render_scale", 1, 0.5, 1, 0.05),
            switch_row("Display", "Vsync", "vsync", 2),
            choice_row("FrameCap", "frame_cap", 3, [("Cap30", None, 130), ("Cap60", None, 130),
                                                    ("Cap120", None, 130), ("CapNone", "cap_none", 250)]),
        ], active=False),
        node("Language", stretch(), children=[
            choice_row("Language", "settings_language", 0, [("Chinese", "lang_zh", 260), ("English", "lang_en", 260)]),
        ], active=False),
        node("Camera", stretch(), children=[
            slider_row("Camera", "Sensitivity", "camera_sensitivity", 0, 0.25, 3, 0.05),
            switch_row("Camera", "InvertY", "invert_y", 1),
            switch_row("Camera", "ReducedMotion", "reduced_motion", 2),
        ], active=False),
        node("Interface", stretch(), children=[
            slider_row("Interface", "UiScale", "ui_scale", 0, 1, 1.5, 0.05),
        ], active=False),
    ]


def config_panel():
    tabs = []
    for i, (name, key) in enumerate(SECTIONS + [("Controls", "settings_controls")]):
        # The bindings entry opens a screen of its own, so it sits apart below the tabs.
        y = -i * 112 - (24 if name == "Controls" else 0)
        tabs.append(node(name, rt((0, 1), (1, 1), (0.5, 1), (0, y), (0, 96)), pill("white", h=96),
                         {"type": "Button"}, {"type": "ButtonSound"}, children=[
                             node("Mark", rt((0, 0.5), None, (0.5, 0.5), (30, 0), (24, 24)),
                                  {"type": "Image", "shape": 2, "color": NAVY, "raycastTarget": False}, active=False),
                             text_node("Text", key, rt((0, 0), (1, 1), (0.5, 0.5), (12, 0), (-40, 0)), size=42,
                                       colour=NAVY, outline=None),
                         ]))
    return dim_root("ConfigPanel", {"type": "ConfigPanel", "m_OpenImage": "", "m_CloseImage": ""},
                    {"defaultButton": "Panel/Tabs/Audio"}, [
        node("Panel", rt(size=(1720, 900)), panel_image(), {"type": "ShrinkToFit", "margin": [24, 24]}, children=[
            header("settings"),
            node("Tabs", rt((0, 1), (0, 1), (0, 1), (40, -150), (300, 720)), children=tabs),
            node("Pages", rt((0, 0), (1, 1), (0, 1), (380, -150), (-420, -190)),
                 {"type": "Image", "shape": 1, "cornerRadius": 30, "color": "#ffffff80", "raycastTarget": False},
                 children=section_pages()),
        ]),
    ])


# ---------------------------------------------------------------- daily tasks

def task_panel():
    return dim_root("TaskPanel", {"type": "TaskPanel"}, {"defaultButton": "Panel/Header/CloseBtn"}, [
        node("Panel", rt(size=(1260, 820), pos=(0, -20)), panel_image(), children=[
            header("tasks"),
            node("TaskScroll", rt((0, 0), (1, 1), (0.5, 0.5), (0, -60), (-60, -180)),
                 {"type": "ScrollRect", "content": {"ref": "Panel/TaskScroll/Viewport/Content"},
                  "viewport": {"ref": "Panel/TaskScroll/Viewport"}, "horizontal": False, "vertical": True},
                 children=[
                     node("Viewport", stretch(), {"type": "Image", "shape": 1, "cornerRadius": 30, "color": "#ffffff80"},
                          {"type": "RectMask2D"}, children=[
                              node("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                                   {"type": "VerticalLayoutGroup",
                                    "padding": {"left": 16, "right": 16, "top": 16, "bottom": 16}, "spacing": 16,
                                    "childControlWidth": True, "childControlHeight": True, "childForceExpandWidth": True,
                                    "childForceExpandHeight": False},
                                   {"type": "ContentSizeFitter", "verticalFit": 2}),
                          ]),
                 ]),
        ]),
    ])


def task_panel_item():
    return {
        "name": "TaskPanelItem",
        "components": [rt(size=(1160, 176)), {"type": "LayoutElement", "preferredHeight": 176}, {"type": "TaskPanelItem"}],
        "children": [
            node("NormalBackground", stretch(),
                 {"type": "Image", "shape": 1, "cornerRadius": 34, "useGradient": True, "gradientTop": "#ffffff",
                  "gradientBottom": "#eef3ff", "outlineWidth": 5, "outlineColor": "#9fb0d8", "raycastTarget": False}),
            node("FinishBackground", stretch(),
                 {"type": "Image", "shape": 1, "cornerRadius": 34, "useGradient": True, "gradientTop": "#fff6b0",
                  "gradientBottom": "#ffd23f", "outlineWidth": 6, "outlineColor": "#c0630f"},
                 {"type": "Button"}, {"type": "ButtonSound"},
                 children=[
                     node("Collect", rt((1, 0.5), None, (1, 0.5), (-24, 0), (360, 110)), pill("green", h=110),
                          children=[
                              star("Star", rt((0, 0.5), None, (0.5, 0.5), (44, 0), (54, 54))),
                              text_node("RewardText", None, rt((0, 0.5), None, (0, 0.5), (74, 0), (96, 80)), size=40,
                                        align=3),
                              text_node("Text", "collect", rt((1, 0.5), None, (1, 0.5), (-18, 0), (170, 80)), size=40),
                          ]),
                 ], active=False),
            node("Left", rt((0, 0), (0, 1), (0, 0.5), (20, 0), (200, -24)), children=[
                text_node("TaskCount", None, stretch(), size=54, colour="#2f8fe0", outline="#ffffff", width=4),
                node("FinishIcon", rt(size=(120, 120)), {"type": "Image", "shape": 3, "useGradient": True,
                                                         "gradientTop": "#fff27a", "gradientBottom": "#ffb81c",
                                                         "outlineWidth": 6, "outlineColor": "#c0630f",
                                                         "raycastTarget": False}, active=False),
            ]),
            node("Content", rt((0, 0), (1, 1), (0, 0.5), (240, 0), (-580, -30)), children=[
                text_node("TaskName", None, rt((0, 1), (1, 1), (0, 1), (0, 0), (0, 72)), size=50, colour=NAVY,
                          outline=None, align=3),
                text_node("TaskDescription", None, rt((0, 0), (1, 0), (0, 0), (0, 4), (0, 60)), size=34,
                          colour="#5a6a94", outline=None, align=3, bold=False),
            ]),
            node("Right", rt((1, 0.5), None, (1, 0.5), (-30, 0), (240, 100)), children=[
                star("Star", rt((0, 0.5), None, (0.5, 0.5), (50, 0), (70, 70))),
                text_node("StarText", None, rt((0, 0), (1, 1), (0, 0.5), (100, 0), (-100, 0)), size=54,
                          colour="#f07a12", outline="#ffffff", width=4, align=3),
            ]),
        ],
    }


def main():
    # The star offer (GetMoneyPanel) is written by tools/hudtemplates with the other offers.
    for name, tree in [("MainMenuPanel", main_menu()), ("StorePanel", store_panel()), ("StoreItem", store_item()),
                       ("MapModePanel", map_mode_panel()), ("ConfigPanel", config_panel()), ("TaskPanel", task_panel()),
                       ("TaskPanelItem", task_panel_item())]:
        write(name, tree)


if __name__ == "__main__":
    main()
