#!/usr/bin/env python3
"""Writes the remedy card templates into install/Report.

Five RTF files: PrtFarm.rtf in Italian and PrtFarm_ENG, _FRA, _SPA, _OLA.
The remedy window fills them with one remedy and its group (dataset A) and
with the headings it shows, so the words of the card come from the program:

  [Titolo] [Gruppo]                        the words for "remedy" and "group"
  [Prezzo] [Indicazioni] [Composizione]    the headings of the window
  [Posologia] [Osservazioni] [Psiche]
  [A:FIELD]                                the remedy (FARMACI) and its group
                                           (GRPFARM: DESCGRP)

The five long texts are rich text: the print inserts them with their own
formatting. The files differ only in the language the word processor checks
the spelling in.

Run it again after changing the layout:
    python3 scripts/make-remedy-cards.py [output folder]
"""

import os
import sys

LANGUAGES = {"": 1040, "_ENG": 2057, "_FRA": 1036, "_SPA": 3082, "_OLA": 1043}

# A4 in twips (1 cm = 567, 1 pt = 20); sizes in half points.
WIDTH, HEIGHT = 11906, 16838
LEFT = RIGHT = 1304
TOP = BOTTOM = 1134
GREEN, TEXT, GREY, LINE = 1, 2, 3, 4  # colour table entries

SECTIONS = ["Indicazioni", "Composizione", "Posologia", "Osservazioni", "Psiche"]
FIELDS = {"Indicazioni": "INDICAZIONE", "Composizione": "COMPOSIZIONE",
          "Posologia": "POSOLOGIA", "Osservazioni": "OSSERVAZIONI", "Psiche": "PSICHE"}


def template(lang):
    text_width = WIDTH - LEFT - RIGHT
    para = "\\pard\\plain\\ltrpar\\lang%d\\f0\\cf%d" % (lang, TEXT)
    out = []
    w = out.append
    w("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang%d\\uc1" % lang)
    w("{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}")
    w("{\\colortbl;"
      "\\red105\\green135\\blue75;"   # green of the practice
      "\\red38\\green38\\blue38;"     # text
      "\\red118\\green118\\blue118;"  # labels
      "\\red170\\green184\\blue156;}")  # rules
    w("\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d\\margb%d"
      % (WIDTH, HEIGHT, LEFT, RIGHT, TOP, BOTTOM))
    w("\\widowctrl\\ftnbj\\deftab708\\viewkind1")
    w("\\sectd\\pgwsxn%d\\pghsxn%d\\marglsxn%d\\margrsxn%d\\margtsxn%d\\margbsxn%d"
      % (WIDTH, HEIGHT, LEFT, RIGHT, TOP, BOTTOM))
    w("")

    # Heading: the word for "remedy" over the remedy's name on the left, its
    # code on the right; then group and price, and a rule.
    cell = "\\clvertalb\\clbrdrt\\brdrnil\\clbrdrb\\brdrnil\\clbrdrl\\brdrnil\\clbrdrr\\brdrnil"
    left_col = text_width * 72 // 100
    w("\\trowd\\trgaph0\\trleft0\\trpaddl0\\trpaddr0\\trpaddfl3\\trpaddfr3"
      "%s\\cellx%d%s\\cellx%d" % (cell, left_col, cell, text_width))
    w("%s\\intbl\\sa20\\fs16\\cf%d\\expndtw10 {\\caps [Titolo]}\\par" % (para, GREY))
    w("%s\\intbl\\sa0\\fs36 {\\b\\cf%d [A:DESCRIZIONE]}\\cell" % (para, GREEN))
    w("%s\\intbl\\qr\\sa0\\fs20\\cf%d [A:CODICE]\\cell" % (para, GREY))
    w("\\row")
    w("%s\\sb120\\sa0\\tx%d\\fs20 {\\cf%d [Gruppo]:} {\\b [A:DESCGRP]}\\tab "
      "{\\cf%d [Prezzo]:} {\\b [A:PREZZO]}\\par" % (para, text_width // 2, GREY, GREY))
    w("%s\\sb60\\sa120\\brdrb\\brdrs\\brdrw10\\brdrcf%d\\fs8 \\par" % (para, GREEN))
    w("")

    # The five texts, each under its heading.
    for section in SECTIONS:
        w("%s\\sb200\\sa60\\keepn\\fs20\\cf%d\\expndtw10 {\\b\\caps [%s]}\\par"
          % (para, GREEN, section))
        w("%s\\sa40\\sl276\\slmult1\\fs20 [A:%s]\\par" % (para, FIELDS[section]))
        w("")

    w("%s\\sb240\\sa0\\brdrt\\brdrs\\brdrw10\\brdrcf%d\\fs4 \\par" % (para, LINE))
    w("}")
    return "\n".join(out) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "install", "Report")
    os.makedirs(target, exist_ok=True)
    for suffix, lang in LANGUAGES.items():
        name = "PrtFarm%s.rtf" % suffix
        with open(os.path.join(target, name), "w", encoding="ascii", newline="\r\n") as f:
            f.write(template(lang))
        print(os.path.join(target, name))


if __name__ == "__main__":
    main()
