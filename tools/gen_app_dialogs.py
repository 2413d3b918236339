#!/usr/bin/env python3
"""Writes the application's dialogs: settings, rating, feedback, the chat-channel promotion and one calendar
event introduction per event of the events controller.

    tools/gen_app_dialogs.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes under Resources/UI/Modals/:
  SettingsModal.json             languages, the sound, music, vibration and notification switches, support,
                                 reset and the version
  RateUsModal.json               rate, write to us, later
  FeedbackModal.json             the text the player types, send and close
  DiscordPromotionModal.json     the chat channel's button and close
  RealEvent{Name}Modal.json      the intro of each calendar event of Resources/Quests/RealEventsController.json
The layout is for a 1080 x 1920 reference screen. Object names are stable: the tutorial and tests find the
buttons by them ("Rate", "WriteToUs", "Close", "Send", "Support", "Reset", "Shop", "Join", "Language ...").
"""
import json
import pathlib
import sys

from gen_rewards import button, modal, window
from gen_screen import ACCENT, BUY, PANEL_LIGHT, TEXT_DIM, image, localize, rect, stretch, text, write

OTHER = "#56637AFF"
# Platforms whose settings show the vibration switch (engine RuntimePlatform values: Android, iPhone).
VIBRATION_PLATFORMS = [11, 8]


# A tap on a dialog's button clicks (tools/gen_sounds.py); a button that cannot be used gives the dull click.
CLICK = {"type": "Gameplay.UiSoundBehaviour", "onClick": ["Audio/Clips/UiClick"],
         "onClickInactive": ["Audio/Clips/UiClickInactive"]}


def labelled_button(name, colour, position, size, button_id, key):
    b = button(name, colour, position, size, button_id, [
        stretch("Label", (12, 12), (-12, -12), components=[text("", 44, 4), localize(key)])])
    b["components"].append(dict(CLICK))
    return b


def link_button(name, position, button_id, key, link):
    b = button(name, PANEL_LIGHT, position, (400, 80), button_id, [
        stretch("Label", (10, 6), (-10, -6), components=[text("", 34, 4, TEXT_DIM), localize(key)])])
    b["components"] += [dict(CLICK), {"type": "UI.OpenUrl", "nameOfRemoteUrl": link}]
    return b


def close_button(y=50, key="Button_Close"):
    return labelled_button("Close", OTHER, (0, y), (400, 120), 61, key)


def switch(name, y, toggle_id, key):
    """A labelled row with a toggle whose knob shows while it is on."""
    knob = toggle_id + 2
    return rect(name, (0.5, 1), (0.5, 1), (0.5, 1), (820, 110), (0, y), children=[
        rect("Label", (0, 0), (0, 1), (0, 0.5), (560, 0), (0, 0), components=[text("", 44, 3), localize(key)]),
        rect("Toggle", (1, 0.5), (1, 0.5), (1, 0.5), (160, 90), (0, 0),
             components=[image(PANEL_LIGHT, "Sprites/UI/Button", cid=toggle_id + 1),
                         {"type": "Engine.UI.Toggle", "id": toggle_id, "isOn": True, "graphic": knob,
                          "targetGraphic": toggle_id + 1}],
             children=[rect("On", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (64, 64), (0, 0),
                            components=[image(ACCENT, "Sprites/UI/Circle", raycast=False, cid=knob)])])])


def settings():
    language = button("Language", PANEL_LIGHT, (0, 0), (380, 110), 71, [
        stretch("Label", (10, 10), (-10, -10), components=[text("", 42, 4)])])
    del language["anchorMin"], language["anchorMax"]
    language.update({"anchorMin": [0, 1], "anchorMax": [0, 1]})
    languages = rect("Languages", (0.5, 1), (0.5, 1), (0.5, 1), (820, 130), (0, -180), oid=70,
                     components=[{"type": "Engine.UI.HorizontalLayoutGroup", "spacing": 40, "childAlignment": 4,
                                  "childControlWidth": False, "childControlHeight": False}],
                     children=[language])
    rows = [switch("Sound", -340, 80, "SettingsModal_Sound"), switch("Music", -460, 84, "SettingsModal_Music"),
            switch("Vibration", -580, 88, "SettingsModal_Vibration"),
            switch("Notifications", -700, 92, "SettingsModal_Notifications")]
    version = rect("Version", (0.5, 0), (0.5, 0), (0.5, 0), (600, 60), (0, 190),
                   components=[text("", 34, 4, TEXT_DIM, cid=96)])
    # The links of the links table, opened by name (UI.OpenUrl).
    links = [link_button("Privacy", (-220, 470), 99, "SettingsModal_Privacy", "PrivacyPolicy"),
             link_button("Terms", (220, 470), 100, "SettingsModal_Terms", "Terms")]
    buttons = links + [labelled_button("Support", BUY, (-220, 330), (400, 120), 97, "SettingsModal_Support"),
               labelled_button("Reset", OTHER, (220, 330), (400, 120), 98, "SettingsModal_Reset"),
               close_button()]
    fields = {"type": "UI.Modals.SettingsModal", "id": 6, "modalGroup": 4, "languageContainer": 70,
              "versionText": 96, "soundsToggle": 80, "musicToggle": 84, "vibrationToggle": 88,
              "notificationsToggle": 92, "supportButton": 97, "resetProgress": 98, "closeButton": 61,
              "vibrationSupportedPlatforms": VIBRATION_PLATFORMS}
    return modal("SettingsModal", fields,
                 window("SettingsModal_Title", [languages] + rows + [version] + buttons, 1400))


def rate_us():
    body = rect("Body", (0.5, 1), (0.5, 1), (0.5, 1), (820, 240), (0, -200),
                components=[text("", 46, 4), localize("RateUsModal_Body")])
    buttons = [labelled_button("Rate", BUY, (0, 400), (600, 130), 41, "RateUsModal_Rate"),
               labelled_button("WriteToUs", PANEL_LIGHT, (0, 230), (600, 130), 42, "RateUsModal_WriteToUs"),
               close_button(60, "RateUsModal_Later")]
    fields = {"type": "UI.Modals.RateUsModal", "id": 6, "modalGroup": 4, "feedBackButton": 41,
              "writeToUsButton": 42, "closeButton": 61}
    return modal("RateUsModal", fields, window("RateUsModal_Title", [body] + buttons, 900))


def feedback():
    field = rect("Input", (0.5, 1), (0.5, 1), (0.5, 1), (860, 420), (0, -200),
                 components=[image(PANEL_LIGHT, "Sprites/UI/Button", cid=52),
                             {"type": "Engine.UI.InputField", "id": 51, "targetGraphic": 52, "characterLimit": 2000,
                              "textComponent": 53, "placeholder": 54}],
                 children=[stretch("Text", (24, 24), (-24, -24), components=[text("", 40, 0, best_fit=False, cid=53)]),
                           stretch("Placeholder", (24, 24), (-24, -24),
                                   components=[text("", 40, 0, TEXT_DIM, cid=54, best_fit=False), localize(cid=55)])])
    title = rect("Title", (0, 1), (1, 1), (0.5, 1), (-80, 120), (0, -40),
                 components=[text("", 60, 4), localize(cid=21)])
    buttons = [labelled_button("Send", BUY, (-220, 60), (400, 120), 41, "FeedbackModal_Send"),
               labelled_button("Close", OTHER, (220, 60), (400, 120), 61, "Button_Close")]
    fields = {"type": "UI.Modals.FeedbackModal", "id": 6, "modalGroup": 4, "title": 21, "inputField": 55,
              "reportText": 51, "sendButton": 41, "closeButton": 61}
    win = window("FeedbackModal_Title_Feedback", [field] + buttons, 900)
    win["children"][0] = title  # the title's key depends on the report type
    return modal("FeedbackModal", fields, win)


def discord():
    body = rect("Body", (0.5, 1), (0.5, 1), (0.5, 1), (820, 240), (0, -200),
                components=[text("", 46, 4), localize("DiscordPromotionModal_Body")])
    buttons = [labelled_button("Join", BUY, (0, 230), (600, 130), 41, "DiscordPromotionModal_Join"), close_button()]
    fields = {"type": "UI.Modals.DiscordPromotionModal", "id": 6, "modalGroup": 4, "discordButton": 41,
              "closeButton": 61, "link": "Chat"}
    return modal("DiscordPromotionModal", fields, window("DiscordPromotionModal_Title", [body] + buttons, 800))


def intro(name, icon):
    title = rect("Title", (0, 1), (1, 1), (0.5, 1), (-80, 120), (0, -40), components=[text("", 60, 4), localize(cid=21)])
    picture = rect("Icon", (0.5, 1), (0.5, 1), (0.5, 1), (300, 300), (0, -180),
                   components=[image(sprite=icon, raycast=False, cid=22)])
    body = rect("Body", (0.5, 1), (0.5, 1), (0.5, 1), (820, 200), (0, -500), components=[text("", 44, 4), localize(cid=23)])
    timer = rect("Timer", (0.5, 1), (0.5, 1), (0.5, 1), (600, 80), (0, -720), oid=24,
                 components=[text("", 44, 4, ACCENT, cid=25), {"type": "Common.Timer", "id": 26, "timerLabel": 25}])
    buttons = [labelled_button("Shop", BUY, (-220, 60), (400, 120), 41, "RealEventIntroModal_Shop"),
               labelled_button("Close", OTHER, (220, 60), (400, 120), 61, "Button_Close")]
    fields = {"type": "UI.Modals.RealEventIntroModal", "id": 6, "modalGroup": 4, "icon": 22, "title": 21,
              "body": 23, "timer": 26, "shopButton": 41, "closeButton": 61}
    win = window("", [picture, body, timer] + buttons, 1100)
    win["children"][0] = title
    return modal("RealEvent" + name + "Modal", fields, win)


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    out = assets / "Resources/UI/Modals"
    write(out / "SettingsModal.json", settings())
    write(out / "RateUsModal.json", rate_us())
    write(out / "FeedbackModal.json", feedback())
    write(out / "DiscordPromotionModal.json", discord())
    events = json.loads((assets / "Resources/Quests/RealEventsController.json").read_text(encoding="utf-8"))
    for event in events.get("events", []):
        write(out / f"RealEvent{event['name']}Modal.json", intro(event["name"], event.get("icon") or "Sprites/UI/Star"))
    print("wrote the application dialogs and", len(events.get("events", [])), "event intros")


if __name__ == "__main__":
    main()
