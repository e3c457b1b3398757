#!/usr/bin/env python3
"""Writes the controls screen's template, assets/UI/ControlsPanel.json: a window over the
settings screen with one row per action (its name, two key entries and a pad entry) in a
scrolling list, the column heads, a message line and the reset button. It uses the menu
screens' look and builders from make-menu-ui.py. The rows follow the order of the game's
actions (ControlAction); their labels are keys of the text table.

Run it after changing the layout and commit the JSON it writes:
    tools/menuui/make-controls-ui.py
"""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "make_menu_ui", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-menu-ui.py"))
ui = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ui)
rt, node, text_node, button, stretch, NAVY = ui.rt, ui.node, ui.text_node, ui.button, ui.stretch, ui.NAVY

ACTIONS = ["control_move_up", "control_move_down", "control_move_left", "control_move_right",
           "control_view_up", "control_view_down", "control_view_left", "control_view_right",
           "control_jump", "control_speed", "control_pause"]

WINDOW = (1560, 900)  # wide windows scale the canvas up a little: this still fits 2400 x 1080
ROW_H, ROW_GAP = 84, 10
LABEL_W = 470
ENTRY_W, ENTRY_H, ENTRY_GAP = 300, 70, 24
COLUMNS_X = [LABEL_W + 40 + i * (ENTRY_W + ENTRY_GAP) for i in range(3)]


def entry(name, x):
    # A white pill the panel recolours while it waits for input; the label is set by code.
    return node(name, rt((0, 0.5), None, (0, 0.5), (x, 0), (ENTRY_W, ENTRY_H)),
                {"type": "Image", "shape": 1, "cornerRadius": ENTRY_H / 2, "useGradient": True,
                 "gradientTop": "#ffffff", "gradientBottom": "#e6ecfa", "outlineWidth": 4, "outlineColor": NAVY},
                {"type": "Button"}, {"type": "ButtonSound"},
                children=[text_node("Text", None, stretch(6), size=36, colour=NAVY, outline=None)])


def row(i, key):
    return node("Row%d" % i, rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, ROW_H)),
                {"type": "LayoutElement", "preferredHeight": ROW_H},
                {"type": "Image", "shape": 1, "cornerRadius": 22, "color": "#ffffffa0" if i % 2 == 0 else "#ffffff40",
                 "raycastTarget": False},
                children=[
                    text_node("Label", key, rt((0, 0), (0, 1), (0, 0.5), (28, 0), (LABEL_W, 0)), size=40, colour=NAVY,
                              outline=None, align=3),
                    entry("Key0", COLUMNS_X[0]),
                    entry("Key1", COLUMNS_X[1]),
                    entry("Pad", COLUMNS_X[2]),
                ])


def heads():
    kids = [text_node("Action", "control_action_head", rt((0, 0), (0, 1), (0, 0.5), (52, 0), (LABEL_W, 0)), size=32,
                      colour="#5a6a94", outline=None, align=3)]
    for name, key, x in zip(["Key0", "Key1", "Pad"], ["control_key_head", "control_key2_head", "control_pad_head"],
                            COLUMNS_X):
        kids.append(text_node(name, key, rt((0, 0), (0, 1), (0, 0.5), (x + 24, 0), (ENTRY_W, 0)), size=32,
                              colour="#5a6a94", outline=None))
    return node("Heads", rt((0, 1), (1, 1), (0.5, 1), (0, -130), (-60, 50)), children=kids)


def controls_panel():
    list_top, list_bottom = 180, 150
    return ui.dim_root("ControlsPanel", {"type": "ControlsPanel"},
                       {"defaultButton": "Panel/List/Viewport/Content/Row0/Key0"}, [
        node("Panel", rt(size=WINDOW), ui.panel_image(), children=[
            node("Header", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 130)), children=[
                button("BackBtn", rt((0, 1), None, (0, 1), (26, -24), (210, 84)), "blue", "back", size=40, h=84),
                text_node("Title", "controls", rt((0.5, 1), None, (0.5, 1), (0, -22), (800, 96)), size=64),
            ]),
            heads(),
            node("List", rt((0, 0), (1, 1), (0.5, 0), (0, list_bottom), (-60, -(list_top + list_bottom))),
                 {"type": "ScrollRect", "content": {"ref": "Panel/List/Viewport/Content"},
                  "viewport": {"ref": "Panel/List/Viewport"}, "horizontal": False, "vertical": True},
                 children=[
                     node("Viewport", stretch(), {"type": "Image", "shape": 1, "cornerRadius": 30, "color": "#ffffff60"},
                          {"type": "RectMask2D"}, children=[
                              node("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                                   {"type": "VerticalLayoutGroup",
                                    "padding": {"left": 12, "right": 12, "top": 10, "bottom": 10}, "spacing": ROW_GAP,
                                    "childControlWidth": True, "childControlHeight": True,
                                    "childForceExpandWidth": True, "childForceExpandHeight": False},
                                   {"type": "ContentSizeFitter", "verticalFit": 2},
                                   children=[row(i, k) for i, k in enumerate(ACTIONS)]),
                          ]),
                 ]),
            node("Footer", rt((0, 0), (1, 0), (0.5, 0), (0, 20), (-60, 120)), children=[
                text_node("Message", None, rt((0, 0), (1, 1), (0, 0.5), (20, 0), (-420, 0)), size=32, colour=NAVY,
                          outline=None, align=3, wrap=True),
                button("ResetBtn", rt((1, 0.5), None, (1, 0.5), (0, 0), (360, 96)), "orange", "reset_defaults", size=40),
            ]),
        ]),
    ])


def main():
    ui.write("ControlsPanel", controls_panel())


if __name__ == "__main__":
    main()
