#!/usr/bin/env python3
"""Writes the prescription print templates into install/Report.

Ten RTF files: PrtRicettaA4.rtf and PrtRicettaA5.rtf in Italian, and the
same two pages for each other language (_ENG, _FRA, _SPA, _OLA). The files
are ordinary RTF documents a word processor opens and edits; the print fills
their placeholders:

  [studio] [dottore] [note] [data]   the practice, the practitioner, the
                                     owner's notes, the word for "date"
  [A:FIELD]                          the patient (ANAG)
  [B:FIELD]                          the prescription rows (ANAMNESI)
  [SCAN:B] ... [ENDSCAN]             one block per prescribed pathology;
                                     each marker in a paragraph of its own,
                                     which the print removes, so a word
                                     processor that saves the file again
                                     keeps the block's paragraphs whole

Run it again after changing the layout or a label:
    python3 scripts/make-templates.py [output folder]
"""

import os
import sys

# --- labels of each language ------------------------------------------------

LANGUAGES = {
    # suffix: (RTF language id, labels)
    "": (1040, {
        "title": "Prescrizione",
        "patient": "Paziente",
        "born": "Data di nascita",
        "heading": "Prescrizione",
        "signature": "Firma",
    }),
    "_ENG": (2057, {
        "title": "Prescription",
        "patient": "Patient",
        "born": "Date of birth",
        "heading": "Prescription",
        "signature": "Signature",
    }),
    "_FRA": (1036, {
        "title": "Ordonnance",
        "patient": "Patient",
        "born": "Date de naissance",
        "heading": "Ordonnance",
        "signature": "Signature",
    }),
    "_SPA": (3082, {
        "title": "Receta",
        "patient": "Paciente",
        "born": "Fecha de nacimiento",
        "heading": "Receta",
        "signature": "Firma",
    }),
    "_OLA": (1043, {
        "title": "Recept",
        "patient": "Patiënt",
        "born": "Geboortedatum",
        "heading": "Recept",
        "signature": "Handtekening",
    }),
}

# The date line: the print supplies the word for "date" in [data] (empty in
# Italian, where the template carries its own label). The date of filing
# prints as a day in the program's language.
DATE_LINE = {
    "": "Data: [B:DATATERAPIA]",
    "_ENG": "[data]: [B:DATATERAPIA]",
    "_FRA": "[data] : [B:DATATERAPIA]",
    "_SPA": "[data]: [B:DATATERAPIA]",
    "_OLA": "[data]: [B:DATATERAPIA]",
}

# --- page sizes (twips; 1 cm = 567, 1 pt = 20) and type sizes (half points) ---

PAGES = {
    "A4": {
        "width": 11906, "height": 16838,
        "left": 1247, "right": 1247, "top": 1134, "bottom": 1134,
        "studio": 36, "dottore": 22, "note": 16, "label": 14, "patient": 24,
        "body": 21, "heading": 24, "pathology": 23, "therapy": 21, "small": 17,
        "indent": 340, "gap": 200, "sign_gap": 1134,
    },
    "A5": {
        "width": 8391, "height": 11906,
        "left": 794, "right": 794, "top": 737, "bottom": 737,
        "studio": 28, "dottore": 18, "note": 14, "label": 12, "patient": 20,
        "body": 17, "heading": 20, "pathology": 19, "therapy": 17, "small": 14,
        "indent": 255, "gap": 140, "sign_gap": 794,
    },
}

GREEN, TEXT, GREY, LINE = 1, 2, 3, 4  # colour table entries


def esc(text):
    """Plain text as RTF: backslash and braces escaped, non-ASCII as \\uN?."""
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif code < 128:
            out.append(ch)
        else:
            for unit in ch.encode("utf-16-le").hex(" ", 2).split():
                value = int(unit[2:] + unit[:2], 16)
                out.append("\\u%d?" % (value - 65536 if value > 32767 else value))
    return "".join(out)


def caps(text):
    """A small upper-case label."""
    return esc(text.upper())


def template(suffix, page_name):
    lang, words = LANGUAGES[suffix]
    p = PAGES[page_name]
    text_width = p["width"] - p["left"] - p["right"]
    left_col = text_width * 62 // 100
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
    w("{\\info{\\title %s %s}}" % (esc(words["title"]), page_name))
    w("\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d\\margb%d"
      % (p["width"], p["height"], p["left"], p["right"], p["top"], p["bottom"]))
    w("\\widowctrl\\ftnbj\\deftab708\\viewkind1")
    w("\\sectd\\pgwsxn%d\\pghsxn%d\\marglsxn%d\\margrsxn%d\\margtsxn%d\\margbsxn%d"
      % (p["width"], p["height"], p["left"], p["right"], p["top"], p["bottom"]))
    w("")

    # Letterhead: the practice, the practitioner and the owner's notes (each
    # note line arrives as a paragraph of its own), then a thin rule.
    w("%s\\sa40\\fs%d {\\b\\cf%d [studio]}\\par" % (para, p["studio"], GREEN))
    w("%s\\sa0\\fs%d [dottore]{\\fs%d\\cf%d [note]}\\par"
      % (para, p["dottore"], p["note"], GREY))
    w("%s\\sb80\\sa0\\brdrb\\brdrs\\brdrw10\\brdrcf%d\\fs8 \\par" % (para, GREEN))
    w("")

    # Patient block: name and address on the left, birth date on the right.
    cell = "\\clvertalt\\clbrdrt\\brdrnil\\clbrdrb\\brdrnil\\clbrdrl\\brdrnil\\clbrdrr\\brdrnil"
    w("%s\\sa0\\fs4 \\par" % para)
    w("\\trowd\\trgaph0\\trleft0\\trpaddl0\\trpaddr0\\trpaddfl3\\trpaddfr3"
      "%s\\cellx%d%s\\cellx%d" % (cell, left_col, cell, text_width))
    w("%s\\intbl\\sb%d\\sa40\\fs%d\\cf%d\\expndtw10 %s\\par"
      % (para, p["gap"], p["label"], GREY, caps(words["patient"])))
    w("%s\\intbl\\sa20\\fs%d {\\b [A:COGNOME] [A:NOME]}\\par" % (para, p["patient"]))
    w("%s\\intbl\\sa0\\fs%d [A:INDIRIZZO]\\par" % (para, p["body"]))
    # Postcode, town and province code as the post writes them, so a patient
    # without a province leaves nothing behind.
    w("%s\\intbl\\sa0\\fs%d [A:CAP] [A:LOCALITA] [A:PROVINCIA]\\cell" % (para, p["body"]))
    w("%s\\intbl\\qr\\sb%d\\sa40\\fs%d\\cf%d\\expndtw10 %s\\par"
      % (para, p["gap"], p["label"], GREY, caps(words["born"])))
    w("%s\\intbl\\qr\\sa0\\fs%d [A:DATANASC]\\cell" % (para, p["body"]))
    w("\\row")
    w("")

    # Heading of the prescription.
    w("%s\\sb%d\\sa%d\\keepn\\fs%d\\cf%d {\\b %s}\\par"
      % (para, p["gap"] * 3, p["gap"], p["heading"], GREEN, caps(words["heading"])))
    w("")

    # One block per pathology: its name in bold, then its phrases, one
    # paragraph each (a carriage return in the text starts a new paragraph,
    # which keeps the indent).
    # The markers stand in paragraphs of their own (small and grey, as an
    # editor sees them); the print removes them with their paragraphs.
    marker = "%s\\sa0\\fs%d\\cf%d " % (para, p["label"], GREY)
    w(marker + "[SCAN:B]\\par")
    w("%s\\sb%d\\sa60\\keepn\\fs%d {\\b [B:PATOLOGIA]}\\par"
      % (para, p["gap"] * 6 // 10, p["pathology"]))
    w("%s\\li%d\\sa20\\sl276\\slmult1\\fs%d [B:TERAPIA]\\par"
      % (para, p["indent"], p["therapy"]))
    w(marker + "[ENDSCAN]\\par")
    w("")

    # The notes of the prescription, the same in every row: printed once.
    w("%s\\sb%d\\sa0\\sl276\\slmult1\\fs%d {\\i [B:ALTRO]}\\par" % (para, p["gap"], p["body"]))
    w("")

    # Date and signature.
    sign_left = text_width * 55 // 100
    line_cell = ("\\clvertalb\\clbrdrt\\brdrs\\brdrw10\\brdrcf%d"
                 "\\clbrdrb\\brdrnil\\clbrdrl\\brdrnil\\clbrdrr\\brdrnil" % LINE)
    w("%s\\sa0\\sb%d\\keepn\\fs%d \\par" % (para, p["sign_gap"], p["body"]))
    w("\\trowd\\trgaph0\\trleft0\\trpaddl0\\trpaddr0\\trpaddfl3\\trpaddfr3\\trkeep"
      "%s\\cellx%d%s\\cellx%d%s\\cellx%d"
      % (cell, sign_left - p["indent"] * 2, cell, sign_left, line_cell, text_width))
    w("%s\\intbl\\sa0\\fs%d %s\\cell" % (para, p["body"], DATE_LINE[suffix]))
    w("%s\\intbl\\sa0\\fs%d \\cell" % (para, p["body"]))
    w("%s\\intbl\\qc\\sb60\\sa0\\fs%d\\cf%d\\expndtw10 %s\\cell"
      % (para, p["label"], GREY, caps(words["signature"])))
    w("\\row")
    # A document cannot end in a table: the paragraph after it is one point
    # high, so a page filled to its foot does not push it onto a blank page.
    w("%s\\sb0\\sa0\\sl-20\\slmult0\\fs2 \\par" % para)
    w("}")
    return "\n".join(out) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "install", "Report")
    os.makedirs(target, exist_ok=True)
    for suffix in LANGUAGES:
        for page_name in PAGES:
            name = "PrtRicetta%s%s.rtf" % (page_name, suffix)
            with open(os.path.join(target, name), "w", encoding="ascii", newline="\r\n") as f:
                f.write(template(suffix, page_name))
            print(os.path.join(target, name))


if __name__ == "__main__":
    main()
