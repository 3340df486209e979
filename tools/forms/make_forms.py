#!/usr/bin/env python3
"""Writes the shipped form templates of templates/ (RTF with TARNOVW field codes).

The forms are plain RTF as Word writes it; this script only saves typing the table cells. Run it
from the repository root after changing a form and commit the .frm files it writes:

    python3 tools/forms/make_forms.py
"""
import os

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'templates')


def t(text):
    """German text as RTF: Windows-1252 bytes as \\'xx, anything else as \\uN?."""
    out = []
    for ch in text:
        o = ord(ch)
        if ch in '\\{}':
            out.append('\\' + ch)
        elif o < 128:
            out.append(ch)
        else:
            try:
                b = ch.encode('cp1252')
                out.append("\\'%02x" % b[0])
            except UnicodeEncodeError:
                out.append('\\u%d?' % (o if o < 32768 else o - 65536))
    return ''.join(out)


def code(c):
    """A field code in hidden text; its value run follows as the next group."""
    return '{\\v %s}' % c


def between(c):
    """A code that stands between two table rows, in a plain paragraph of its own so that it takes no
    paragraph property (centring, say) from the row before it."""
    return '\\pard\\plain ' + code(c)


def field(c, sample, fmt=''):
    """Code and value run: the value run stands in a group of its own, so that the double underline
    of a marked value stays within it. The sample must not be empty: the value run is the next text run."""
    assert sample
    return '%s{%s%s}' % (code(c), fmt + ' ' if fmt else '', t(sample))


BORDER = '\\clbrdrt\\brdrs\\brdrw8\\clbrdrl\\brdrs\\brdrw8\\clbrdrb\\brdrs\\brdrw8\\clbrdrr\\brdrs\\brdrw8'


def row(widths, cells, header=False, shade=False, keep=False, border=True, height=0, size=16):
    """One table row: widths in twips, cells as RTF paragraphs' contents."""
    r = '\\trowd\\trgaph70\\trleft0'
    if height:
        r += '\\trrh%d' % height
    if header:
        r += '\\trhdr'
    if keep:
        r += '\\trkeep'
    x = 0
    for w in widths:
        x += w
        r += (BORDER if border else '') + ('\\clcbpat3' if shade else '') + '\\clvertalc\\cellx%d' % x
    r += '\n'
    for c in cells:
        r += '\\pard\\plain\\intbl\\f0\\fs%d%s %s\\cell\n' % (size, '\\b' if header else '', c)
    return r + '\\row\n'


HEAD = ('{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031\n'
        '{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}\n'
        '{\\colortbl;\\red0\\green0\\blue0;\\red0\\green51\\blue102;\\red222\\green230\\blue238;'
        '\\red170\\green0\\blue0;\\red0\\green110\\blue0;}\n')


def company():
    return ('\\pard\\plain\\f0\\fs22\\b\\cf2 ' + field('#@(0)', 'Firma') + '\\par\n'
            '\\pard\\plain\\f0\\fs16 ' + field('#@(1)', 'Anschrift') + '\\par\n'
            '\\pard\\plain\\f0\\fs16 ' + field('#@(2)', 'Telefon') + '\\par\n')


def page_setup(title):
    return ('{\\info{\\title %s}{\\author TARNOVW}}\n' % t(title) +
            '\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt850\\margb850\n'
            '\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn1134\\margtsxn850\\margbsxn850\n'
            '{\\footer\\pard\\plain\\qr\\f0\\fs14 %s \\chpgn\\par}\n' % t('Seite'))


def section(title):
    return '\\pard\\plain\\sb160\\sa60\\keepn\\f0\\fs20\\b\\cf2 %s\\par\n' % t(title)


def r18(widths, cells, **kwargs):
    """A table row in 9 point."""
    return row(widths, cells, size=18, **kwargs)


def measurement_rows(rows):
    """rows: (label, value field, limit field, result field); a row only when its value has text. The
    values carry their units."""
    m = [4300, 1800, 1800, 1737]
    s = r18(m, [t('Messung'), t('Messwert'), t('Grenzwert'), t('Ergebnis')], header=True, shade=True)
    for label, value, limit, result in rows:
        s += between('##E(%d)' % value) + '\n'
        s += r18(m, [t(label), field('#@(%d,15)' % value, '0,00'), field('#@(%d,15)' % limit, '0,00'),
                     '\\qc ' + field('#@(%d,3)' % result, 'OK', '\\b')])
        s += between('##F') + '\n'
    return s


def verdict(ok_text, failed_text, colours=True):
    """Two condition blocks on the overall result, one of which stays; each "##F" opens the paragraph
    after its block."""
    ok, bad = ('\\cf5', '\\cf4') if colours else ('', '')
    s = ('\\pard\\plain\\f0\\fs22 ' + code('##E(159"OK")') + '{\\b%s ' % ok + code('#@(159,3)') + '{OK}}' +
         t('  ' + ok_text) + '\\par\n')
    s += (code('##F') + code('##E(159"F")') + '\\pard\\plain\\f0\\fs22 {\\b%s ' % bad + code('#@(159,3)') + '{F}}' +
          t('  ' + failed_text) + '\\par\n')
    return s + code('##F') + '\\pard\\plain\\sb720\\f0\\fs16 \\~\\par\n'


def signature(left_end, right_start, right_end):
    """Lines for place and date and for the tester's signature."""
    return ('\\trowd\\trgaph70\\trleft0\\clbrdrt\\brdrs\\brdrw8\\cellx%d\\cellx%d'
            '\\clbrdrt\\brdrs\\brdrw8\\cellx%d\n'
            '\\pard\\plain\\intbl\\f0\\fs14 %s\\cell\\pard\\plain\\intbl\\cell'
            '\\pard\\plain\\intbl\\f0\\fs14 %s\\cell\\row\n'
            % (left_end, right_start, right_end, t('Ort, Datum'), t('Unterschrift Prüfer')))


def next_page():
    """The counters of the summary (hidden), then the next appliance on a new page; the page break
    stands in a paragraph of its own, which Writer keeps after a table."""
    return ('\\pard\\plain\\f0\\fs4 ' + code('#@(164,1)') + '{\\v 1}' + code('#@(163,1)') + '{\\v 1}' +
            code('#@+') + '\\~\\par' + code('##P##S') + '\n' + code('##C') + '\n')


def summary():
    s = section('Zusammenfassung')
    widths = [3200, 800]
    s += r18(widths, [t('Geprüfte Geräte'), '\\qr {\\b ' + code('#@(<F164,0)') + '{000}}'])
    s += r18(widths, [t('davon nicht bestanden'), '\\qr {\\b ' + code('#@(<F163,0)') + '{000}}'])
    return s


def appliance_page_end(ok_text, failed_text):
    """The verdict, the signature, the move to the next appliance and, after the last one, the summary."""
    return (section('Ergebnis') + verdict(ok_text, failed_text) + signature(4200, 5400, 9637) + next_page() +
            summary() + '\\pard\\plain\\f0\\fs12\\par\n}')


def installation_form():
    """Prüfprotokoll of an electrical installation after DIN VDE 0100-600, one row per circuit."""
    s = HEAD
    s += '{\\info{\\title %s}{\\author TARNOVW}}\n' % t('Prüfprotokoll DIN VDE 0100-600')
    s += ('\\paperw16838\\paperh11906\\margl850\\margr850\\margt680\\margb680\\landscape\n'
          '\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906\\marglsxn850\\margrsxn850\\margtsxn680\\margbsxn680\n'
          '{\\footer\\pard\\plain\\qr\\f0\\fs14 %s \\chpgn\\par}\n' % t('Seite'))
    s += '\\pard\\plain\\f0\\fs16 ' + code('##V100') + code('##V101') + code('##D(dd.mm.yyyy)') + code('##VT1') + \
        code('#@=') + '\n'
    s += company()
    s += ('\\pard\\plain\\sb160\\f0\\fs30\\b\\cf2 %s\\par\n' % t('Prüfprotokoll Elektrische Anlage'))
    s += ('\\pard\\plain\\sa120\\f0\\fs18 %s\\par\n'
          % t('nach DIN VDE 0100-600 (Erstprüfung) und DIN VDE 0105-100 (Wiederholungsprüfung)'))
    info = [2300, 5200, 2300, 5200]
    s += row(info, [t('Anlage / Gebäude:'), field('#@(-123,40)', 'Gebäude', '\\b'),
                    t('Prüfdatum:'), field('#@(-121,10)', 'TT.MM.JJJJ', '\\b')], border=False)
    s += row(info, [t('Prüfer:'), field('#@(-127,30)', 'Name'),
                    t('Nächste Prüfung:'), field('#@(DF121,F201)', 'TT.MM.JJJJ', '\\b') + ' ' +
                    t('(Prüfintervall ') + field('#@(201,3)', '24') + t(' Monate)')], border=False)
    s += row(info, [t('Messgerät:'), t('KALORIN C'),
                    t('Netz:'), field('#@(-107,10)', '230 V') + ' / ' + field('#@(-108,10)', '50 Hz')], border=False)
    s += '\\pard\\plain\\f0\\fs8\\par\n'
    widths = [1100, 1800, 1200, 1450, 1300, 1800, 1000, 800, 1200, 750, 850, 900, 950]
    s += row(widths, [t('Verteiler'), t('Stromkreis'), t('Ort'), t('Leitung'), t('Schutzorgan'),
                      t('RCD / Art / Typ'), t('Zs / RSchl'), t('Ik'), t('Riso'), t('U\u0394N'), t('ta'),
                      t('I\u0394'), t('Ergebnis')], header=True, shade=True)
    # One row per circuit; the result field 202 comes from the value test and moves on.
    s += between('##B') + '\n'
    s += row(widths, [
        field('#@(124,15)', 'UV'),
        field('#@(126,30)', 'Stromkreis', '\\b'),
        field('#@(501,20)', 'Ort'),
        field('#@(502,10)', 'NYM-J') + ' ' + field('#@(503,2)', '3') + 'x' + field('#@(504,5)', '1,5') + t(' mm²'),
        field('#@(505,13)', 'LS B 16A') + '\\line In ' + field('#@(506,5)', '16A'),
        field('#@(125,15)', 'F1') + '\\line ' + field('#@(101,5)', 'RCD') + ' ' + field('#@(507,7)', 'TYP A') +
        ' ' + field('#@(102,7)', '30 mA'),
        field('#@(109,10)', '0,00 Ohm'),
        field('#@(110,8)', '000 A'),
        field('#@(112,12)', '000 MOhm'),
        field('#@(103,8)', '0,0 V'),
        field('#@(104,9)', '00,0 ms'),
        field('#@(106,9)', '00,0 mA'),
        '\\qc ' + field('#@(202,3+)', 'OK', '\\b'),
    ], keep=True)
    s += between('##C') + '\n'
    s += ('\\pard\\plain\\sb120\\f0\\fs16 %s\\par\n'
          % t('Doppelt unterstrichene Messwerte halten die Grenzwerte nach DIN VDE 0100-600 nicht ein; '
              'Ergebnis F: Mangel, OK: ohne Mangel.'))
    # The circuits with a defect once more, as the list of defects.
    s += '\\pard\\plain\\sb200\\keepn\\f0\\fs20\\b\\cf4 %s\\par\n' % t('Festgestellte Mängel')
    s += '\\pard\\plain\\f0\\fs16 ' + code('#@!') + code('##B') + '\n'
    s += ('\\pard\\plain\\f0\\fs16 ' + code('##E(202"F")') + '\\bullet  ' + field('#@(124,15)', 'UV') + ', ' +
          field('#@(126,30)', 'Stromkreis', '\\b') + ' (' + field('#@(505,13)', 'LS B 16A') + '): ' +
          t('Abschaltbedingung nicht erfüllt, Schleifenimpedanz ') + field('#@(109,10)', '0,00 Ohm') +
          t(', Kurzschlussstrom ') + field('#@(110,8)', '000 A') + '. ' + field('#@(202,3)', 'F', '\\b\\cf4') +
          '\\par\n' + code('##F') + code('#@+') + '\n')
    s += code('##C') + '\n'
    s += '\\pard\\plain\\sb60\\f0\\fs16\\i %s\\par\n' % t('Stromkreise ohne Mangel sind hier nicht aufgeführt.')
    s += '\\pard\\plain\\sb360\\f0\\fs18 %s\\par\n' % t(
        'Die Anlage entspricht den anerkannten Regeln der Elektrotechnik:   \u2610 ja      \u2610 nein '
        '(Mängel siehe oben)')
    s += '\\pard\\plain\\sb480\\f0\\fs16\\par\n'
    s += signature(5000, 6200, 11200)
    s += '\\pard\\plain\\f0\\fs12\\par\n}'
    return s


def appliance_form():
    """Prüfprotokoll of an appliance after DIN VDE 0701-0702, one page per appliance."""
    s = HEAD + page_setup('Prüfprotokoll DIN VDE 0701-0702')
    s += '\\pard\\plain\\f0\\fs16 ' + code('##V701') + code('##V702') + code('##V7012') + \
        code('##D(dd.mm.yyyy)') + code('##VT1') + code('##L(A28,A27)') + '\n'
    s += code('##B') + '\n'
    s += company()
    s += '\\pard\\plain\\sb200\\f0\\fs32\\b\\cf2 %s\\par\n' % t('Prüfprotokoll')
    s += ('\\pard\\plain\\sa160\\f0\\fs20 %s' % t('Prüfung elektrischer Geräte nach DIN VDE 0701-0702 / DGUV '
                                                   'Vorschrift 3, Prüfgrundlage: ') +
          field('#@(322,30)', 'DIN VDE 0701', '\\b') + '\\par\n')
    two = [2200, 2700, 2200, 2537]
    r = r18
    s += section('Auftraggeber')
    s += r(two, [t('Kunde:'), field('#@(28,40)', 'Kundenname', '\\b'), t('Kundennummer:'), field('#@(50,20)', 'K-0')])
    s += r(two, [t('Straße:'), field('#@(29,40)', 'Straße'), t('Auftrag:'), field('#@(51,20)', 'A-0')])
    s += r(two, [t('PLZ, Ort:'), field('#@(30,10)', '00000') + ' ' + field('#@(31,30)', 'Ort'), '', ''])
    s += section('Prüfling')
    s += r(two, [t('Geräteart:'), field('#@(24,40)', 'Gerät', '\\b'), t('ID-Nummer:'), field('#@(27,20)', 'ID', '\\b')])
    s += r(two, [t('Hersteller:'), field('#@(25,30)', 'Hersteller'), t('Schutzklasse:'), field('#@(110,8)', 'I')])
    s += r(two, [t('Typ / Modell:'), field('#@(26,30)', 'Typ'), t('Kennung:'),
                 '{\\f1 ' + code('#@($1;27,30)') + '{PM01-ID}}'])
    s += section('Prüfung')
    s += r(two, [t('Prüfdatum:'), field('#@(22,10)', 'TT.MM.JJJJ') + ' ' + field('#@(23,5)', 'hh:mm'),
                 t('Nächste Prüfung:'), field('#@(DF22,F312)', 'TT.MM.JJJJ', '\\b')])
    s += r(two, [t('Prüfgerät:'), field('#@(179,20)', 'DORANEX'), t('Prüfintervall:'),
                 field('#@(312,3)', '24') + t(' Monate')])
    s += r(two, [t('Sichtprüfung:'), field('#@(125,3)', 'OK', '\\b'), t('Funktionsprüfung:'), field('#@(150,3)', 'OK')])
    s += section('Messungen')
    m = [3900, 1900, 1900, 1937]
    s += r(m, [t('Messung'), t('Messwert'), t('Grenzwert'), t('Ergebnis')], header=True, shade=True)
    for label, value, limit, result in (('130', '131', '132', '151'), ('135', '136', '137', '153'),
                                        ('140', '141', '142', '154')):
        s += between('##E(%s)' % label) + '\n'
        s += r(m, [field('#@(%s,30)' % label, 'Messung'), field('#@(%s,15)' % value, '0,00'),
                   field('#@(%s,15)' % limit, '0,00'), '\\qc ' + field('#@(%s,3)' % result, 'OK', '\\b')])
        s += between('##F') + '\n'
    return s + appliance_page_end('Das Gerät hat die Prüfung bestanden und ist sicher in der Benutzung.',
                                  FAILED_TEXT)


# ---------------------------------------------------------------------------------------------
# One page per appliance: the reports of the DORANEX/MIRALEX standards, the DORANEX4 and the test
# station. A layout names the fields of its data kinds; a row of the measurements stands only when
# the measurement was made (a condition block on the value field).

class Layout:
    """Where a data kind keeps what the page shows."""

    def __init__(self, customer=(61, 62, 63, 64), number=302, order=301, device=(57, 58, 59), ident=60,
                 date=5, time=6, tester=179, applied=None):
        self.customer, self.number, self.order = customer, number, order
        self.device, self.ident, self.date, self.time = device, ident, date, time
        self.tester, self.applied = tester, applied


ST = Layout()                                       # the DORANEX/MIRALEX ST standards (kinds 6, 7, 10 to 14)
ST_MEDICAL = Layout(applied=111)                    # with the type of the applied part
# The common layout of the 0701 family after reading (the DORANEX4 keeps its records in it too).
COMMON = Layout(customer=(28, 29, 30, 31), number=50, order=51, device=(24, 25, 26), ident=27, date=22, time=23)


def standard_report(title, scope, markers, layout, rows, failed_text, inspections=True):
    """Prüfprotokoll of one appliance per page after one standard, with a summary at the end."""
    L = layout
    s = HEAD + page_setup(title)
    s += ('\\pard\\plain\\f0\\fs16 ' + ''.join(code(m) for m in markers) + code('##D(dd.mm.yyyy)') +
          code('##VT1') + code('##L(A%d,A%d)' % (L.customer[0], L.ident)) + '\n')
    s += code('##B') + '\n'
    s += company()
    s += '\\pard\\plain\\sb200\\f0\\fs32\\b\\cf2 %s\\par\n' % t('Prüfprotokoll')
    s += ('\\pard\\plain\\sa160\\f0\\fs20 %s' % t(scope + ', Prüfgrundlage: ') +
          field('#@(322,40)', 'Norm', '\\b') + '\\par\n')
    two = [2200, 2700, 2200, 2537]
    s += section('Auftraggeber')
    s += r18(two, [t('Kunde:'), field('#@(%d,40)' % L.customer[0], 'Kundenname', '\\b'), t('Kundennummer:'),
                   field('#@(%d,20)' % L.number, 'K-0')])
    s += r18(two, [t('Straße:'), field('#@(%d,40)' % L.customer[1], 'Straße'), t('Auftrag:'),
                   field('#@(%d,20)' % L.order, 'A-0')])
    s += r18(two, [t('PLZ, Ort:'), field('#@(%d,10)' % L.customer[2], '00000') + ' ' +
                   field('#@(%d,30)' % L.customer[3], 'Ort'), '', ''])
    s += section('Prüfling')
    s += r18(two, [t('Geräteart:'), field('#@(%d,40)' % L.device[0], 'Gerät', '\\b'), t('ID-Nummer:'),
                   field('#@(%d,20)' % L.ident, 'ID', '\\b')])
    s += r18(two, [t('Hersteller:'), field('#@(%d,30)' % L.device[1], 'Hersteller'), t('Schutzklasse:'),
                   field('#@(110,8)', 'I')])
    s += r18(two, [t('Typ / Modell:'), field('#@(%d,30)' % L.device[2], 'Typ'),
                   t('Anwendungsteil:') if L.applied else '',
                   field('#@(%d,8)' % L.applied, 'BF') if L.applied else ''])
    s += section('Prüfung')
    s += r18(two, [t('Prüfdatum:'), field('#@(%d,10)' % L.date, 'TT.MM.JJJJ') + ' ' +
                   field('#@(%d,5)' % L.time, 'hh:mm'), t('Nächste Prüfung:'),
                   field('#@(DF%d,F312)' % L.date, 'TT.MM.JJJJ', '\\b')])
    s += r18(two, [t('Prüfgerät:'), field('#@(%d,20)' % L.tester, 'DORANEX'), t('Prüfintervall:'),
                   field('#@(312,3)', '24') + t(' Monate')])
    if inspections:
        s += r18(two, [t('Sichtprüfung:'), field('#@(125,3)', 'OK', '\\b'), t('Funktionsprüfung:'),
                       field('#@(150,3)', 'OK')])
    s += section('Messungen')
    s += measurement_rows(rows)
    return s + appliance_page_end('Das Gerät hat die Prüfung bestanden.', failed_text)


PE = ('Schutzleiterwiderstand', 7, 8, 151)
RISO = ('Isolationswiderstand', 11, 12, 153)
MEDICAL_FAILED = 'Das Gerät hat die Prüfung nicht bestanden. Es darf bis zur Instandsetzung nicht am Patienten angewendet werden!'
FAILED_TEXT = 'Das Gerät hat die Prüfung nicht bestanden. Es darf bis zur Instandsetzung nicht benutzt werden!'


def form_62353():
    return standard_report(
        'Prüfprotokoll DIN EN 62353', 'Wiederholungsprüfung medizinischer elektrischer Geräte nach DIN EN 62353 '
        '(VDE 0751-1)', ['##V751'], ST_MEDICAL,
        [PE, RISO, ('Geräteableitstrom, Ersatzmethode', 21, 22, 154),
         ('Geräteableitstrom, direkt / Differenz', 33, 34, 325),
         ('Ableitstrom vom Anwendungsteil, Ersatzmethode', 29, 30, 155)], MEDICAL_FAILED)


def form_60335():
    return standard_report(
        'Prüfprotokoll DIN EN 60335', 'Prüfung elektrischer Geräte für den Hausgebrauch nach DIN EN 60335-1 '
        '(VDE 0700-1)', ['##V700', '##V601'], ST,
        [PE, RISO, ('Ableitstrom', 21, 22, 154), ('Berührungsstrom', 29, 30, 155)], FAILED_TEXT)


def form_601():
    return standard_report(
        'Prüfprotokoll IEC 601-1', 'Prüfung medizinischer elektrischer Geräte nach DIN EN 60601-1 / IEC 601-1 / '
        'BS 5724-1', ['##V601'], ST_MEDICAL,
        [('Schutzleiterwiderstand', 7, 8, 151), RISO, ('Erdableitstrom', 25, 26, 154),
         ('Gehäuseableitstrom', 29, 30, 155), ('Patientenableitstrom', 15, 16, 157),
         ('Patientenableitstrom, Netz am Anwendungsteil', 33, 34, 156)], MEDICAL_FAILED)


def form_61010():
    return standard_report(
        'Prüfprotokoll DIN EN 61010', 'Prüfung elektrischer Mess-, Steuer-, Regel- und Laborgeräte nach '
        'DIN EN 61010-1 (VDE 0411-1)', ['##V601'], ST,
        [PE, RISO, ('Schutzleiterstrom', 25, 26, 154), ('Berührungsstrom', 29, 30, 155)], FAILED_TEXT)


def form_60950():
    return standard_report(
        'Prüfprotokoll DIN EN 60950', 'Prüfung von Einrichtungen der Informationstechnik nach DIN EN 60950-1 '
        '(VDE 0805-1)', ['##V601'], ST,
        [PE, RISO, ('Schutzleiterstrom', 25, 26, 154), ('Berührungsstrom', 29, 30, 155)], FAILED_TEXT)


def form_60974():
    return standard_report(
        'Prüfprotokoll DIN EN 60974-4', 'Wiederkehrende Prüfung von Lichtbogenschweißeinrichtungen nach '
        'DIN EN 60974-4 (VDE 0544-4)', ['##V601'], ST,
        [('Schutzleiterwiderstand', 7, 8, 151),
         ('Isolationswiderstand Netz - Schweißstromkreis', 11, 12, 153),
         ('Isolationswiderstand Schweißstromkreis - PE', 17, 18, 156),
         ('Schutzleiterstrom', 25, 26, 154), ('Ableitstrom Schweißstromkreis', 29, 30, 155),
         ('Leerlaufspannung, Scheitelwert', 43, 44, 324), ('Leerlaufspannung, Effektivwert', 45, 46, 323)],
        'Das Schweißgerät hat die Prüfung nicht bestanden. Es darf bis zur Instandsetzung nicht benutzt werden!')


def form_60974_0701():
    """Welding equipment tested with a 0701S or 0702S: the measurements of DIN VDE 0701-0702."""
    return standard_report(
        'Prüfprotokoll DIN EN 60974-4', 'Wiederkehrende Prüfung von Lichtbogenschweißeinrichtungen nach '
        'DIN EN 60974-4 (VDE 0544-4) mit den Messungen nach DIN VDE 0701-0702', ['##V701', '##V702', '##V7012'],
        COMMON,
        [('Schutzleiterwiderstand', 3, 4, 151), ('Isolationswiderstand', 7, 8, 153),
         ('Ersatzableitstrom', 11, 12, 154), ('Berührungsstrom', 13, 14, 155), ('Differenzstrom', 19, 20, 157)],
        'Das Schweißgerät hat die Prüfung nicht bestanden. Es darf bis zur Instandsetzung nicht benutzt werden!')


def form_dx4():
    return standard_report(
        'Prüfprotokoll DORANEX4', 'Prüfung elektrischer Geräte nach DIN VDE 0701-0702 / DGUV Vorschrift 3',
        ['##VDX4'], COMMON,
        [('Schutzleiterwiderstand', 3, 4, 151), ('Isolationswiderstand', 7, 8, 153),
         ('Ersatzableitstrom', 11, 12, 154), ('Berührungsstrom', 13, 14, 155),
         ('Differenzstrom', 19, 20, 157)], FAILED_TEXT)


def machine_form():
    """Prüfprotokoll of the electrical equipment of machines after DIN EN 60204-1 (VDE 0113-1) from the
    KALORIN 204: one row per measurement record, the defects listed after the table."""
    s = HEAD
    s += '{\\info{\\title %s}{\\author TARNOVW}}\n' % t('Prüfprotokoll DIN EN 60204-1')
    s += ('\\paperw16838\\paperh11906\\margl850\\margr850\\margt680\\margb680\\landscape\n'
          '\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906\\marglsxn850\\margrsxn850\\margtsxn680\\margbsxn680\n'
          '{\\footer\\pard\\plain\\qr\\f0\\fs14 %s \\chpgn\\par}\n' % t('Seite'))
    s += '\\pard\\plain\\f0\\fs16 ' + code('##V204') + code('#@=') + '\n'
    s += company()
    s += '\\pard\\plain\\sb160\\f0\\fs30\\b\\cf2 %s\\par\n' % t('Prüfprotokoll Elektrische Ausrüstung von Maschinen')
    s += ('\\pard\\plain\\sa120\\f0\\fs18 %s\\par\n'
          % t('nach DIN EN 60204-1 (VDE 0113-1), Abschnitt 18: Prüfungen'))
    info = [2300, 5200, 2300, 5200]
    s += row(info, [t('Prüfdatum:'), field('#@(-5,10)', 'TT.MM.JJJJ', '\\b'), t('Messgerät:'), t('KALORIN 204')],
             border=False)
    s += '\\pard\\plain\\f0\\fs8\\par\n'
    widths = [600, 2000, 1700, 1100, 1000, 1300, 1100, 1000, 1100, 1000, 1200, 1100, 1337]
    head = ['Lfd.', 'Maschine', 'Prüfpunkt Schutzleiter', 'RPE', 'Grenzwert', 'Riso / Grenzwert',
            'Schutzleiter-|strom', 'Grenzwert', 'Rest-|spannung', 'Grenzwert', 'Spannungs-|prüfung',
            'Auslöse-|strom', 'Ergebnis']
    s += row(widths, ['\\line '.join(t(p) for p in h.split('|')) for h in head], header=True, shade=True)
    s += between('##B') + '\n'
    s += row(widths, [
        field('#@(3,4)', '1') + '/' + field('#@(7,2)', '1'),
        field('#@(4,40)', 'Maschine', '\\b') + '\\line ' + field('#@(6,5)', 'hh:mm'),
        field('#@(16,30)', 'Prüfpunkt'),
        field('#@(12,10)', '000 mOhm') + ' ' + field('#@(101,2)', 'OK', '\\b'),
        field('#@(17,10)', '000 mOhm'),
        field('#@(21,10)', '000 MOhm') + ' ' + field('#@(102,2)', 'OK', '\\b') + '\\line ' + field('#@(23,10)', '0 MOhm'),
        field('#@(31,10)', '0,00 mA') + ' ' + field('#@(103,2)', 'OK', '\\b'),
        field('#@(33,10)', '0,00 mA'),
        field('#@(43,8)', '0,0 s') + ' ' + field('#@(104,2)', 'OK', '\\b'),
        field('#@(44,8)', '0,0 s'),
        field('#@(51,10)', '0,000 kV') + '\\line ' + field('#@(52,8)', '0,0 mA'),
        field('#@(55,8)', '0,0 mA') + ' ' + field('#@(105,2)', 'OK', '\\b'),
        '\\qc ' + field('#@(106,13+)', 'erfüllt', '\\b'),
    ], keep=True)
    s += between('##C') + '\n'
    s += ('\\pard\\plain\\sb120\\f0\\fs16 %s\\par\n'
          % t('RPE: Widerstand des Schutzleitersystems (18.2), Riso: Isolationswiderstand (18.3), '
              'Schutzleiterstrom (18.2), Restspannung: Entladezeit (18.5), Spannungsprüfung (18.4). '
              'OK: Grenzwert eingehalten, F: Grenzwert nicht eingehalten.'))
    # The records with a defect once more, as the list of defects.
    s += '\\pard\\plain\\sb200\\keepn\\f0\\fs20\\b\\cf4 %s\\par\n' % t('Festgestellte Mängel')
    s += '\\pard\\plain\\f0\\fs16 ' + code('#@!') + code('##B') + '\n'
    # One paragraph per failed check of a record, each kept only when its result is "F".
    checks = [('Schutzleiterwiderstand', 101, 12, 17), ('Isolationswiderstand', 102, 21, 23),
              ('Schutzleiterstrom', 103, 31, 33), ('Restspannung, Entladezeit', 104, 43, 44),
              ('Spannungsprüfung, Auslösestrom', 105, 52, 55)]
    for label, result, value, limit in checks:
        s += ('\\pard\\plain\\f0\\fs16 ' + code('##E(%d"F")' % result) + '\\bullet  ' +
              field('#@(4,40)', 'Maschine', '\\b') + ', ' + field('#@(16,30)', 'Prüfpunkt') + ': ' + t(label) + ' ' +
              field('#@(%d,10)' % value, '0') + t(' (Grenzwert ') + field('#@(%d,10)' % limit, '0') + ') ' +
              field('#@(%d,2)' % result, 'F', '\\b\\cf4') + '\\par\n' + code('##F') + '\n')
    s += '\\pard\\plain\\f0\\fs4 ' + code('#@+') + '\n'
    s += code('##C') + '\n'
    s += '\\pard\\plain\\sb60\\f0\\fs16\\i %s\\par\n' % t('Messungen ohne Mangel sind hier nicht aufgeführt.')
    s += '\\pard\\plain\\sb480\\f0\\fs16\\par\n'
    s += signature(5000, 6200, 11200)
    s += '\\pard\\plain\\f0\\fs12\\par\n}'
    return s


# The test station's protocol of one appliance (data kind 8 as the guided test stores it). The values
# stand in a fixed-width font: the station aligns their digits in columns when it fills the form.
STATION_ROWS = [('Schutzleiterwiderstand RSL', 3, 4, 151), ('Isolationswiderstand RISO', 7, 8, 153),
                ('Ersatzableitstrom IEA', 11, 12, 154), ('Berührungsstrom IS', 13, 14, 155),
                ('Berührungsstrom ISSQ', 340, 341, 342), ('Differenzstrom IDIFF', 19, 20, 157),
                ('Isolationswiderstand RISO LT', 261, 262, 263), ('Ersatzableitstrom IEA LT', 264, 265, 266)]
# Remark lines, defects and the reasons for skipped measurements, each a paragraph when it has text.
STATION_REMARKS = [251, 252, 253, 254, 255, 256, 230, 232, 233, 234, 236, 237, 238, 239, 333, 351, 352, 353,
                   240, 241, 242, 243, 244, 334, 335, 336, 337, 338, 248, 249]


def station_form(wordpad=False):
    """MWS.FRM, and MWSWP.FRM for WordPad: the same protocol without tables, headers or colours, the
    columns set by tab stops."""
    title = 'Prüfprotokoll DIN VDE 0701-0702'
    if wordpad:
        s = ('{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031\n'
             '{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}\n')
        s += '\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt850\\margb850\n'
    else:
        s = HEAD + page_setup(title)
    s += '\\pard\\plain\\f0\\fs16 ' + code('##VLX5') + '\n' + code('##B') + '\n'
    s += company()
    s += '\\pard\\plain\\sb200\\f0\\fs32\\b%s %s\\par\n' % ('' if wordpad else '\\cf2', t('Prüfprotokoll'))
    s += '\\pard\\plain\\sa120\\f0\\fs20 %s\\par\n' % t('Prüfung elektrischer Geräte nach DIN VDE 0701-0702 / '
                                                        'DGUV Vorschrift 3')
    tabs = '\\tx2300\\tx4900\\tx7000'

    def pairs(items, bold_first=False):
        """Label and value pairs: two per line (WordPad) or a table row of four cells."""
        if wordpad:
            cells = []
            for label, value in items:
                cells.append(t(label) + '\\tab ' + value)
            return '\\pard\\plain%s\\f0\\fs18 %s\\par\n' % (tabs, '\\tab '.join(cells))
        flat = []
        for label, value in items:
            flat += [t(label), value]
        while len(flat) < 4:
            flat.append('')
        return r18([2200, 2700, 2200, 2537], flat)

    def heading(text):
        return ('\\pard\\plain\\sb160\\sa60\\keepn\\f0\\fs20\\b %s\\par\n' % t(text) if wordpad else section(text))
    s += heading('Prüfling')
    s += pairs([('Typ:', field('#@(211,40)', 'Gerätetyp', '\\b')), ('Fabr.-Nr.:', field('#@(27,20)', 'Nr', '\\b'))])
    s += pairs([('Zusatz:', field('#@(213,40)', 'Text')), ('Auftrag-Nr.:', field('#@(217,20)', 'A-0'))])
    s += pairs([('Schutzklasse:', field('#@(110,8)', 'I')), ('Anschluss:', field('#@(323,20)', 'Stecker'))])
    s += pairs([('Phasen:', field('#@(324,12)', '1, N, PE')), ('Querschnitt:', field('#@(325,12)', '1,5 qmm'))])
    s += heading('Prüfung')
    s += pairs([('Prüfdatum:', field('#@(22,10)', 'TT.MM.JJJJ', '\\b')), ('Prüfer:', field('#@(208,30)', 'Name'))])
    s += pairs([('Prüfgerät:', field('#@(179,20)', 'LUXATOR 5')), ('Geräte-Nr.:', field('#@(321,20)', 'Nr'))])
    s += pairs([('Standort:', field('#@(320,40)', 'Firma, Standort'))])
    s += pairs([('Druckdatum:', field('#@(295,10)', 'TT.MM.JJJJ'))])
    s += pairs([('Sichtprüfung:', field('#@(125,3)', 'OK', '\\b')), ('Funktionsprüfung:', field('#@(150,3)', 'OK'))])
    s += heading('Messungen')
    m = [4000, 2000, 2000, 1637]
    mtabs = '\\tx3900\\tx5900\\tx7900'
    if wordpad:
        s += '\\pard\\plain%s\\f0\\fs18\\b %s\\par\n' % (mtabs, '\\tab '.join(
            t(h) for h in ('Messung', 'Messwert', 'Grenzwert', 'Ergebnis')))
    else:
        s += r18(m, [t('Messung'), t('Messwert'), t('Grenzwert'), t('Ergebnis')], header=True, shade=True)
    for label, value, limit, result in STATION_ROWS:
        cells = [t(label), '{\\f1 ' + field('#@(%d,15)' % value, '0.00 Ohm') + '}',
                 '{\\f1 ' + field('#@(%d,15)' % limit, 'max 0.3 Ohm') + '}', field('#@(%d,3)' % result, 'OK', '\\b')]
        if wordpad:
            s += ('\\pard\\plain\\f0\\fs18 ' + code('##E(%d)' % value) + '\\par\n' +
                  '\\pard\\plain%s\\f0\\fs18 %s\\par\n' % (mtabs, '\\tab '.join(cells)) + code('##F') + '\n')
        else:
            s += between('##E(%d)' % value) + '\n' + r18(m, cells[:3] + ['\\qc ' + cells[3]]) + between('##F') + '\n'
    # The power values only when the user asked for them at printing (the station marks 291 or 292).
    s += ('\\pard\\plain\\sb60\\f0\\fs18 ' + code('##E(291,292)') + code('#@(291,1)') + '{\\v x}' +
          code('#@(292,1)') + '{\\v x}' + t('Leistungsaufnahme: ') + '{\\f1 ' + field('#@(86,12)', '0.00 A') +
          '}, {\\f1 ' + field('#@(87,12)', '000.0 V') + '}, {\\f1 ' + field('#@(112,14)', '0000.00 VA') + '}\\par\n' +
          code('##F') + '\n')
    s += heading('Bemerkungen')
    for n in STATION_REMARKS:
        s += ('\\pard\\plain\\f0\\fs16 ' + code('##E(%d)' % n) + field('#@(%d,250)' % n, 'Bemerkung') + '\\par\n' +
              code('##F') + '\n')
    s += heading('Ergebnis')
    s += verdict('Das Gerät hat die Prüfung bestanden und ist sicher in der Benutzung.', FAILED_TEXT,
                 colours=not wordpad)
    if wordpad:
        s += '\\pard\\plain\\tx5400\\f0\\fs14 %s\\tab %s\\par\n' % (
            t('______________________________'), t('______________________________'))
        s += '\\pard\\plain\\tx5400\\f0\\fs14 %s\\tab %s\\par\n' % (t('Ort, Datum'), t('Unterschrift Prüfer'))
    else:
        s += signature(4200, 5400, 9637)
    s += '\\pard\\plain\\f0\\fs4 ' + code('#@+') + '\\~\\par' + code('##P##S') + '\n' + code('##C') + '\n'
    s += '\\pard\\plain\\f0\\fs12\\par\n}'
    return s


def write(name, text):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(text.encode('ascii'))


if __name__ == '__main__':
    write('0100_Pruefprotokoll.frm', installation_form())
    write('0701_Pruefprotokoll.frm', appliance_form())
    write('62353_Pruefprotokoll.frm', form_62353())
    write('60335_Pruefprotokoll.frm', form_60335())
    write('601_Pruefprotokoll.frm', form_601())
    write('61010_Pruefprotokoll.frm', form_61010())
    write('60950_Pruefprotokoll.frm', form_60950())
    write('60974_Pruefprotokoll.frm', form_60974())
    write('60974_0701_Pruefprotokoll.frm', form_60974_0701())
    write('DX4_Pruefprotokoll.frm', form_dx4())
    write('0113_Pruefprotokoll.frm', machine_form())
    write('MWS.FRM', station_form())
    write('MWSWP.FRM', station_form(wordpad=True))
