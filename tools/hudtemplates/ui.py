"""Small builders for UI template trees (the engine's JSON object format)."""

INK = "#2b3a78"      # outline and dark text
CREAM = "#fffaf0"


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def node(name, *components, children=None, transform=None, active=True):
    n = {"name": name, "components": list(components)}
    if transform:
        n["transform"] = transform
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def panel_box(color_top="#ffffff", color_bottom="#e8efff", radius=48, outline=8, outline_color=INK, shadow=True):
    img = {"type": "Image", "shape": 1, "cornerRadius": radius, "useGradient": True,
           "gradientTop": color_top, "gradientBottom": color_bottom,
           "outlineWidth": outline, "outlineColor": outline_color}
    if shadow:
        img["shadowOffset"] = [0, -12]
        img["shadowColor"] = "#1b255055"
    return img


def label(text="", size=56, color="#ffffff", outline=6, outline_color=INK, align=4, key=None, wrap=False):
    comps = [{"type": "Text", "text": text, "fontSize": size, "bold": True, "color": color,
              "outlineColor": outline_color, "outlineWidth": outline, "alignment": align,
              "wrap": wrap, "raycastTarget": False}]
    if key:
        comps.append({"type": "LocalizationText", "key": key})
    return comps


def text_node(name, rt, text="", size=56, color="#ffffff", outline=6, key=None, align=4, wrap=False,
              outline_color=INK):
    return node(name, rt, *label(text, size, color, outline, outline_color, align, key, wrap))


def icon(name, sprite, rt, color="#ffffff"):
    return node(name, rt, {"type": "Image", "sprite": sprite, "preserveAspect": True, "color": color,
                           "raycastTarget": False})


def button(name, rt, top, bottom, children=(), radius=40, shape=1, sound=True, extra=()):
    comps = [rt, {"type": "Image", "shape": shape, "cornerRadius": radius, "useGradient": True,
                  "gradientTop": top, "gradientBottom": bottom, "outlineWidth": 7, "outlineColor": INK,
                  "shadowOffset": [0, -8], "shadowColor": "#1b255066"},
             {"type": "Button"}]
    if sound:
        comps.append({"type": "ButtonSound"})
    comps.extend(extra)
    return node(name, *comps, children=list(children))


def star(name, rt):
    return node(name, rt, {"type": "Image", "shape": 3, "color": "#ffd23f", "outlineWidth": 5,
                           "outlineColor": "#b86b00", "raycastTarget": False})


def template(name, panel_type, children, fields=None, background=None):
    comps = [stretch(), {"type": "CanvasGroup"}]
    if background:
        comps.append(background)
    t = {"type": panel_type}
    t.update(fields or {})
    comps.append(t)
    return node(name, *comps, children=children)
