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
    of a marked value stays within it."""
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
    sig = [5000, 1200, 5000]
    s += '\\pard\\plain\\sb480\\f0\\fs16\\par\n'
    s += ('\\trowd\\trgaph70\\trleft0\\clbrdrt\\brdrs\\brdrw8\\cellx5000\\cellx6200'
          '\\clbrdrt\\brdrs\\brdrw8\\cellx11200\n'
          '\\pard\\plain\\intbl\\f0\\fs14 %s\\cell\\pard\\plain\\intbl\\cell'
          '\\pard\\plain\\intbl\\f0\\fs14 %s\\cell\\row\n' % (t('Ort, Datum'), t('Unterschrift Prüfer')))
    s += '\\pard\\plain\\f0\\fs12\\par\n}'
    return s


def appliance_form():
    """Prüfprotokoll of an appliance after DIN VDE 0701-0702, one page per appliance."""
    s = HEAD
    s += '{\\info{\\title %s}{\\author TARNOVW}}\n' % t('Prüfprotokoll DIN VDE 0701-0702')
    s += ('\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt850\\margb850\n'
          '\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn1134\\margtsxn850\\margbsxn850\n'
          '{\\footer\\pard\\plain\\qr\\f0\\fs14 %s \\chpgn\\par}\n' % t('Seite'))
    s += '\\pard\\plain\\f0\\fs16 ' + code('##V701') + code('##V702') + code('##V7012') + \
        code('##D(dd.mm.yyyy)') + code('##VT1') + code('##L(A28,A27)') + '\n'
    s += code('##B') + '\n'
    s += company()
    s += '\\pard\\plain\\sb200\\f0\\fs32\\b\\cf2 %s\\par\n' % t('Prüfprotokoll')
    s += ('\\pard\\plain\\sa160\\f0\\fs20 %s' % t('Prüfung elektrischer Geräte nach DIN VDE 0701-0702 / DGUV '
                                                   'Vorschrift 3, Prüfgrundlage: ') +
          field('#@(322,30)', 'DIN VDE 0701', '\\b') + '\\par\n')
    two = [2200, 2700, 2200, 2537]

    def r(widths, cells, **kwargs):
        return row(widths, cells, size=18, **kwargs)

    def section(title):
        return '\\pard\\plain\\sb160\\sa60\\keepn\\f0\\fs20\\b\\cf2 %s\\par\n' % t(title)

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
    s += section('Ergebnis')
    # Two condition blocks, one of which stays; each "##F" opens the paragraph after its block.
    s += ('\\pard\\plain\\f0\\fs22 ' + code('##E(159"OK")') + '{\\b\\cf5 ' + code('#@(159,3)') + '{OK}}' +
          t('  Das Gerät hat die Prüfung bestanden und ist sicher in der Benutzung.') + '\\par\n')
    s += (code('##F') + code('##E(159"F")') + '\\pard\\plain\\f0\\fs22 {\\b\\cf4 ' + code('#@(159,3)') + '{F}}' +
          t('  Das Gerät hat die Prüfung nicht bestanden. Es darf bis zur Instandsetzung nicht benutzt werden!') +
          '\\par\n')
    s += code('##F') + '\\pard\\plain\\sb720\\f0\\fs16 \\~\\par\n'
    s += ('\\trowd\\trgaph70\\trleft0\\clbrdrt\\brdrs\\brdrw8\\cellx4200\\cellx5400'
          '\\clbrdrt\\brdrs\\brdrw8\\cellx9637\n'
          '\\pard\\plain\\intbl\\f0\\fs14 %s\\cell\\pard\\plain\\intbl\\cell'
          '\\pard\\plain\\intbl\\f0\\fs14 %s\\cell\\row\n' % (t('Ort, Datum'), t('Unterschrift Prüfer')))
    # Counters for the summary (hidden), then the next appliance on a new page. The page break gets a
    # paragraph of its own: Writer drops a break that shares its paragraph with text after a table.
    s += ('\\pard\\plain\\f0\\fs4 ' + code('#@(164,1)') + '{\\v 1}' + code('#@(163,1)') + '{\\v 1}' +
          code('#@+') + '\\~\\par' + code('##P##S') + '\n')
    s += code('##C') + '\n'
    s += section('Zusammenfassung')
    summary = [3200, 800]
    s += r(summary, [t('Geprüfte Geräte'), '\\qr ' + '{\\b ' + code('#@(<F164,0)') + '{000}}'])
    s += r(summary, [t('davon nicht bestanden'), '\\qr ' + '{\\b ' + code('#@(<F163,0)') + '{000}}'])
    s += '\\pard\\plain\\f0\\fs12\\par\n}'
    return s


def write(name, text):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(text.encode('ascii'))


if __name__ == '__main__':
    write('0100_Pruefprotokoll.frm', installation_form())
    write('0701_Pruefprotokoll.frm', appliance_form())
