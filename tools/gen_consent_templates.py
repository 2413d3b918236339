#!/usr/bin/env python3
"""Writes the services kit's consent dialog and message box templates (assets/Resources/GDPR/).

The consent dialog is an overlay canvas above the game's screens: a dimmed backdrop, the policy page
and two personalisation pages (the second shows its deny button only after a delay). Texts carry their
English words; the localizer on each puts them into the device's language. Buttons call the dialog's
handlers by name. Run from the repository root: tools/gen_consent_templates.py
"""
import json
import os

W, H = 1080, 1920  # the reference screen
BLUE = "#3284FFFF"


class Ids:
    def __init__(self, start=100):
        self.n = start

    def __call__(self):
        self.n += 1
        return self.n


ids = Ids()


def rect(name, x, y, w, h, components=(), children=(), active=True, oid=None):
    """A UI object covering (x, y, w, h) of its parent, measured from the parent's lower-left corner."""
    o = {"name": name, "id": oid or ids(), "rect": True, "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "sizeDelta": [w, h], "anchoredPosition": [x, y],
         "components": list(components), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def stretch(name, components=(), children=(), oid=None):
    return {"name": name, "id": oid or ids(), "rect": True, "anchorMin": [0, 0], "anchorMax": [1, 1],
            "pivot": [0.5, 0.5], "sizeDelta": [0, 0], "components": list(components), "children": list(children)}


def label(text, size, align=4, color="#1E1E1EFF", code=None, upper=False, raycast=False):
    # The English words as they show; the localizer upper-cases only the translations it puts in.
    comps = [{"type": "Engine.UI.Text", "id": ids(), "text": text.upper() if upper else text, "fontSize": size, "alignment": align,
              "color": color, "richText": True, "raycastTarget": raycast}]
    if code is not None:
        comps.append({"type": "Kelvorin.KelvorinConsentSimpleLocalizer", "messageId": code, "Uppercase": upper})
    return comps


def text(name, x, y, w, h, words, size, code, upper=False, align=4, color="#1E1E1EFF"):
    return rect(name, x, y, w, h, label(words, size, align, color, code, upper))


def button(name, x, y, w, h, words, code, dialog, method, fill=BLUE, ink="#FFFFFFFF", upper=True, oid=None):
    image = ids()
    return rect(name, x, y, w, h, [
        {"type": "Engine.UI.Image", "id": image, "color": fill},
        {"type": "Engine.UI.Button", "targetGraphic": image,
         "onClick": {"calls": [{"target": dialog, "method": method, "argument": {"kind": 0}}]}},
    ], [stretch("Label", label(words, 44, 4, ink, code, upper))], oid=oid)


def link(name, x, y, w, h, words, code, dialog, size=40):
    """Text whose coloured policy words open the privacy policy."""
    return rect(name, x, y, w, h, label(words, size, 4, "#1E1E1EFF", code, raycast=True) + [
        {"type": "Engine.UI.Button",
         "onClick": {"calls": [{"target": dialog, "method": "OpenPolicy", "argument": {"kind": 0}}]}}])


def page(name, oid, children, components=()):
    return rect(name, 60, 360, W - 120, 1200, [{"type": "Engine.UI.Image", "color": "#FFFFFFFF"}] + list(components),
                children, active=False, oid=oid)


def consent_dialog():
    dialog = 2
    title = lambda: text("Title", 60, 1040, 840, 120, "Consent and privacy", 52, 0)
    explanation = lambda: text("Explanation", 60, 700, 840, 300,
                               "If you want to see personalised ads in this game, allow our partners to collect "
                               "data about your device.", 38, 1)
    check_out = lambda: link("PolicyNote", 60, 420, 840, 240,
                             "Check out our <color=#3284FF>privacy policy</color> to learn who our ad partners "
                             "are and what data they collect.", 2, dialog, 36)
    allow = lambda: button("AllowButton", 180, 200, 600, 140, "Allow", 3, dialog, "OnPersonalDataAllowed")
    policy = page("PolicyPage", 10, [
        title(),
        link("PleaseRead", 60, 640, 840, 300, "Please read and accept our <color=#3284FF>privacy policy</color>.",
             7, dialog, 42),
        link("PolicyLink", 280, 480, 400, 100, "Privacy policy", 6, dialog),
        button("AcceptButton", 180, 200, 600, 140, "Accept", 8, dialog, "OnPolicyAccepted"),
    ])
    buttons = page("PersonalizationButtons", 20, [
        title(), explanation(), check_out(), allow(),
        button("DenyButton", 180, 40, 600, 120, "Deny", 4, dialog, "OnPersonalDataDenied", fill="#E6E6E6FF",
               ink="#1E1E1EFF"),
    ])
    delayed = page("PersonalizationDelayedDeny", 30, [
        title(), explanation(), check_out(), allow(),
        button("TapToDeny", 280, 40, 400, 100, "Tap to deny", 5, dialog, "OnPersonalDataDenied", fill="#FFFFFF00",
               ink="#8C8C8CFF", upper=False, oid=39),
    ], [{"type": "Kelvorin.DelayShow", "delayShown": [39], "Delay": 3}])
    root = {"name": "ConsentDialog", "id": 1, "rect": True, "components": [
        {"type": "Kelvorin.KelvorinConsentDialog", "id": dialog, "privacyDialog": 10,
         "personalizationDialogs": [20, 30], "askAge": False},
        {"type": "Engine.UI.Canvas", "renderMode": 0, "sortingOrder": 30000, "overrideSorting": True},
        {"type": "Engine.UI.GraphicRaycaster"},
    ], "children": [
        stretch("Backdrop", [{"type": "Engine.UI.Image", "color": "#000000B3"}]),
        policy, buttons, delayed,
    ]}
    return {"gameObject": root}


def message_box():
    box = 2
    panel = rect("Panel", 90, 660, W - 180, 600, [{"type": "Engine.UI.Image", "color": "#FFFFFFFF"}], [
        rect("Header", 40, 440, W - 260, 120, [{"type": "Engine.UI.Text", "id": 3, "text": "", "fontSize": 56,
                                               "alignment": 4, "color": "#1E1E1EFF"}]),
        rect("Text", 40, 200, W - 260, 220, [{"type": "Engine.UI.Text", "id": 5, "text": "", "fontSize": 44,
                                             "alignment": 4, "color": "#1E1E1EFF"}]),
        rect("Button", (W - 180 - 400) // 2, 40, 400, 130, [
            {"type": "Engine.UI.Image", "id": 8, "color": BLUE},
            {"type": "Engine.UI.Button", "targetGraphic": 8,
             "onClick": {"calls": [{"target": box, "method": "Hide", "argument": {"kind": 0}}]}},
        ], [stretch("Label", [{"type": "Engine.UI.Text", "id": 7, "text": "OK", "fontSize": 44, "alignment": 4,
                                "color": "#FFFFFFFF", "raycastTarget": False}])]),
    ])
    root = {"name": "KelvorinDialog", "id": 1, "rect": True, "components": [
        {"type": "Kelvorin.KelvorinDialog", "id": box, "header": 3, "text": 5, "button": 7},
        {"type": "Engine.UI.Canvas", "renderMode": 0, "sortingOrder": 30001, "overrideSorting": True},
        {"type": "Engine.UI.GraphicRaycaster"},
    ], "children": [stretch("Backdrop", [{"type": "Engine.UI.Image", "color": "#000000B3"}]), panel]}
    return {"gameObject": root}


def main():
    out = os.path.join("assets", "Resources", "GDPR")
    os.makedirs(out, exist_ok=True)
    for name, tree in (("ConsentDialog", consent_dialog()), ("KelvorinDialog", message_box())):
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(tree, f, indent=2, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
