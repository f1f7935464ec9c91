#!/usr/bin/env python3
"""Writes the patient print templates into install/Report.

Fifteen RTF files: the patient card PrtAnag.rtf, the patient list
PrtListAnag.rtf and the prescription book PrtLstRicette.rtf in Italian, and
the same three for each other language (_ENG, _FRA, _SPA, _OLA). They are
ordinary RTF documents a word processor opens and edits; the print fills
their placeholders:

  card   [titolo] [indir] [cap] [local] [prov] [tel] [email] [cell] [note]
         (the captions, in the program's language) and [A:FIELD] (the patient)
  list   [titolo] [tel] [fax] [cell] [cap] [prov] and one row per patient
         between [SCAN:A] and [ENDSCAN]
  book   [studio] [dottore], the patient as [A:FIELD] (never scanned), and
         one row per filed pathology between [SCAN:B] and [ENDSCAN], with
         [dataterapia] printed on the first row of each prescription only

Captions that are no print variable (the column titles, "date of birth")
are written here in each language.

Run it again after changing the layout or a label:
    python3 scripts/make-patient-templates.py [output folder]
"""

import os
import sys

LANGUAGES = {
    # suffix: (RTF language id, labels)
    "": (1040, {
        "code": "Codice", "born": "Data di nascita", "name": "Cognome e nome",
        "address": "Indirizzo", "town": "Località", "book": "Ricettario",
        "patient": "Paziente", "date": "Data", "pathology": "Patologia",
        "therapy": "Terapia", "notes": "Note", "card": "Scheda paziente",
    }),
    "_ENG": (2057, {
        "code": "Code", "born": "Date of birth", "name": "Surname and name",
        "address": "Address", "town": "Town", "book": "Prescription book",
        "patient": "Patient", "date": "Date", "pathology": "Pathology",
        "therapy": "Therapy", "notes": "Notes", "card": "Patient card",
    }),
    "_FRA": (1036, {
        "code": "Code", "born": "Date de naissance", "name": "Nom et prénom",
        "address": "Adresse", "town": "Localité", "book": "Registre des ordonnances",
        "patient": "Patient", "date": "Date", "pathology": "Pathologie",
        "therapy": "Thérapie", "notes": "Notes", "card": "Fiche patient",
    }),
    "_SPA": (3082, {
        "code": "Código", "born": "Fecha de nacimiento", "name": "Apellido y nombre",
        "address": "Dirección", "town": "Localidad", "book": "Libro de recetas",
        "patient": "Paciente", "date": "Fecha", "pathology": "Patología",
        "therapy": "Terapia", "notes": "Notas", "card": "Ficha del paciente",
    }),
    "_OLA": (1043, {
        "code": "Code", "born": "Geboortedatum", "name": "Achternaam en voornaam",
        "address": "Adres", "town": "Plaats", "book": "Receptenboek",
        "patient": "Patiënt", "date": "Datum", "pathology": "Aandoening",
        "therapy": "Therapie", "notes": "Opmerkingen", "card": "Patiëntenkaart",
    }),
}

GREEN, TEXT, GREY, LINE, SHADE = 1, 2, 3, 4, 5  # colour table entries

# A4 in twips (1 cm = 567); the list is printed across the page.
PORTRAIT = {"width": 11906, "height": 16838, "left": 1247, "right": 1247,
            "top": 1134, "bottom": 1134}
LANDSCAPE = {"width": 16838, "height": 11906, "left": 850, "right": 850,
             "top": 907, "bottom": 907}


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
            out.append("\\u%d?" % (code - 65536 if code > 32767 else code))
    return "".join(out)


def caps(text):
    return esc(text.upper())


def head(lang, title, page, landscape=False):
    out = ["{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang%d\\uc1" % lang,
           "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}",
           "{\\colortbl;"
           "\\red105\\green135\\blue75;"    # green of the practice
           "\\red38\\green38\\blue38;"      # text
           "\\red118\\green118\\blue118;"   # labels
           "\\red170\\green184\\blue156;"   # rules
           "\\red236\\green242\\blue229;}",  # header shading
           "{\\info{\\title %s}}" % esc(title),
           "\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d\\margb%d%s"
           % (page["width"], page["height"], page["left"], page["right"], page["top"],
              page["bottom"], "\\landscape" if landscape else ""),
           "\\widowctrl\\ftnbj\\deftab708\\viewkind1",
           "\\sectd%s\\pgwsxn%d\\pghsxn%d\\marglsxn%d\\margrsxn%d\\margtsxn%d\\margbsxn%d"
           % ("\\lndscpsxn" if landscape else "", page["width"], page["height"],
              page["left"], page["right"], page["top"], page["bottom"]),
           ""]
    return out


def para(lang):
    return "\\pard\\plain\\ltrpar\\lang%d\\f0\\cf%d" % (lang, TEXT)


def tail(lang):
    # A document cannot end in a table: a one-point paragraph closes it.
    return ["%s\\sb0\\sa0\\sl-20\\slmult0\\fs2 \\par" % para(lang), "}"]


def text_width(page):
    return page["width"] - page["left"] - page["right"]


def rule(lang):
    return "%s\\sb60\\sa120\\brdrb\\brdrs\\brdrw10\\brdrcf%d\\fs8 \\par" % (para(lang), GREEN)


def cells(edges, shade=False, bottom_rule=True):
    """Cell definitions: no side borders, a thin rule under each row."""
    out = []
    for edge in edges:
        b = "\\clvertalt"
        if shade:
            b += "\\clcbpat%d" % SHADE
        b += "\\clbrdrt\\brdrnil\\clbrdrl\\brdrnil\\clbrdrr\\brdrnil"
        b += ("\\clbrdrb\\brdrs\\brdrw10\\brdrcf%d" % LINE) if bottom_rule else "\\clbrdrb\\brdrnil"
        out.append("%s\\cellx%d" % (b, edge))
    return "".join(out)


def trow(edges, header=False, shade=False, bottom_rule=True):
    return ("\\trowd\\trgaph85\\trleft-85\\trpaddl85\\trpaddr85\\trpaddfl3\\trpaddfr3%s%s"
            % ("\\trhdr" if header else "", cells(edges, shade, bottom_rule)))


def card(suffix):
    lang, words = LANGUAGES[suffix]
    page = PORTRAIT
    p = para(lang)
    width = text_width(page)
    out = head(lang, words["card"], page)
    w = out.append
    w("%s\\sa60\\fs34\\cf%d {\\b [titolo]}\\par" % (p, GREEN))
    w(rule(lang))
    w("%s\\sa40\\fs16\\cf%d\\expndtw10 %s [A:CODANAG]\\par" % (p, GREY, caps(words["code"])))
    w("%s\\sa240\\fs30 {\\b [A:COGNOME] [A:NOME]}\\par" % p)
    # Caption on the left, value on the right, one row each.
    label_col = width * 28 // 100
    rows = [
        ("[indir]", "[A:INDIRIZZO]"),
        ("[cap]", "[A:CAP]"),
        ("[local]", "[A:LOCALITA]"),
        ("[prov]", "[A:PROVINCIA]"),
        (esc(words["born"]), "[A:DATANASC]"),
        ("[tel]", "[A:TELEFONO]"),
        ("[cell]", "[A:CELLULARE]"),
        ("[email]", "[A:E_MAIL]"),
    ]
    for label, value in rows:
        w(trow([label_col, width]))
        w("%s\\intbl\\sb80\\sa80\\fs18\\cf%d %s\\cell" % (p, GREY, label))
        w("%s\\intbl\\sb80\\sa80\\fs22 %s\\cell" % (p, value))
        w("\\row")
    w("%s\\sb360\\sa80\\keepn\\fs18\\cf%d\\expndtw10 {\\b [note]}\\par" % (p, GREEN))
    w("%s\\sa0\\sl276\\slmult1\\fs22 [A:NOTE]\\par" % p)
    out += tail(lang)
    return "\n".join(out) + "\n"


def patient_list(suffix):
    lang, words = LANGUAGES[suffix]
    page = LANDSCAPE
    p = para(lang)
    width = text_width(page)
    # Name, address, postcode, town, province, phone, mobile, fax.
    shares = [20, 20, 7, 16, 5, 11, 11, 10]
    edges, at = [], 0
    for share in shares[:-1]:
        at += width * share // 100
        edges.append(at)
    edges.append(width)
    out = head(lang, words["name"], page, landscape=True)
    w = out.append
    w("%s\\sa60\\fs32\\cf%d {\\b [titolo]}\\par" % (p, GREEN))
    w(rule(lang))
    titles = [esc(words["name"]), esc(words["address"]), "[cap]", esc(words["town"]), "[prov]",
              "[tel]", "[cell]", "[fax]"]
    w(trow(edges, header=True, shade=True))
    for t in titles:
        w("%s\\intbl\\sb60\\sa60\\fs17\\cf%d {\\b %s}\\cell" % (p, GREEN, t))
    w("\\row")
    # The marker lines are removed by the print with their paragraphs.
    marker = "%s\\sa0\\fs14\\cf%d " % (p, GREY)
    w(marker + "[SCAN:A]\\par")
    values = ["{\\b [A:COGNOME]} [A:NOME]", "[A:INDIRIZZO]", "[A:CAP]", "[A:LOCALITA]",
              "[A:PROVINCIA]", "[A:TELEFONO]", "[A:CELLULARE]", "[A:FAX]"]
    w(trow(edges))
    for v in values:
        w("%s\\intbl\\sb40\\sa40\\fs18 %s\\cell" % (p, v))
    w("\\row")
    w(marker + "[ENDSCAN]\\par")
    out += tail(lang)
    return "\n".join(out) + "\n"


def book(suffix):
    lang, words = LANGUAGES[suffix]
    page = PORTRAIT
    p = para(lang)
    width = text_width(page)
    out = head(lang, words["book"], page)
    w = out.append
    # Letterhead: the practice and the practitioner.
    w("%s\\sa40\\fs36 {\\b\\cf%d [studio]}\\par" % (p, GREEN))
    w("%s\\sa0\\fs22 [dottore]\\par" % p)
    w(rule(lang))
    w("%s\\sb120\\sa60\\fs30\\cf%d {\\b %s}\\par" % (p, GREEN, esc(words["book"])))
    # The patient: read from A without repeating it.
    w("%s\\sb120\\sa20\\fs16\\cf%d\\expndtw10 %s\\par" % (p, GREY, caps(words["patient"])))
    w("%s\\sa20\\fs26 {\\b [A:COGNOME] [A:NOME]}\\par" % p)
    w("%s\\sa0\\fs20 [A:INDIRIZZO]\\par" % p)
    w("%s\\sa0\\fs20 [A:CAP] [A:LOCALITA] [A:PROVINCIA]\\par" % p)
    w("%s\\sa240\\fs20\\cf%d %s: \\cf%d [A:DATANASC]\\par" % (p, GREY, esc(words["born"]), TEXT))
    date_col = width * 16 // 100
    path_col = date_col + width * 26 // 100
    edges = [date_col, path_col, width]
    w(trow(edges, header=True, shade=True))
    for t in (words["date"], words["pathology"], words["therapy"]):
        w("%s\\intbl\\sb60\\sa60\\fs17\\cf%d {\\b %s}\\cell" % (p, GREEN, caps(t)))
    w("\\row")
    marker = "%s\\sa0\\fs14\\cf%d " % (p, GREY)
    w(marker + "[SCAN:B]\\par")
    w(trow(edges))
    w("%s\\intbl\\sb60\\sa60\\fs19 {\\b [dataterapia]}\\cell" % p)
    w("%s\\intbl\\sb60\\sa60\\fs20 {\\b [B:PATOLOGIA]}\\cell" % p)
    w("%s\\intbl\\sb60\\sa20\\sl264\\slmult1\\fs19 [B:TERAPIA]\\par" % p)
    w("%s\\intbl\\sb0\\sa60\\fs17\\cf%d {\\i [B:ALTRO]}\\cell" % (p, GREY))
    w("\\row")
    w(marker + "[ENDSCAN]\\par")
    out += tail(lang)
    return "\n".join(out) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "install", "Report")
    os.makedirs(target, exist_ok=True)
    for suffix in LANGUAGES:
        for base, make in (("PrtAnag", card), ("PrtListAnag", patient_list),
                           ("PrtLstRicette", book)):
            name = "%s%s.rtf" % (base, suffix)
            with open(os.path.join(target, name), "w", encoding="ascii", newline="\r\n") as f:
                f.write(make(suffix))
            print(os.path.join(target, name))


if __name__ == "__main__":
    main()
