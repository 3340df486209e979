#!/usr/bin/env python3
"""Writes the demo data files of demodata/: one or more files for every data kind a file can hold.

The files look as the testers and their tools write them: a header line, one line per appliance or
circuit, every token "field,value" followed by a NUL byte, CR LF line ends, text in the testers'
OEM code page (437: the Ohm sign is the byte 0xEA, "ä" 0x84). Which field holds what is told in
demodata/README.md; the readers of the tester simulator and the export converters give back exactly
these records. Run it from the repository root after changing a file and commit what it writes:

    python3 tools/demodata/make_demodata.py
"""
import os

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'demodata')
OHM = '\u03a9'  # written as the OEM byte 0xEA


def write(name, header, records):
    lines = [header.encode('cp437') + b'\r\n']
    for rec in records:
        numbers = [n for n, _ in rec]
        assert len(numbers) == len(set(numbers)), (name, numbers)
        assert all(v for _, v in rec), (name, rec)
        lines.append(b''.join(('%d,%s' % (n, v)).encode('cp437') + b'\0' for n, v in rec) + b'\r\n')
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(b''.join(lines))


# ---------------------------------------------------------------------------------------------
# The DORANEX/MIRALEX record header (field 2): hexadecimal byte pairs. Byte 100: measurements made
# (2 insulation, 4 substitute leakage, 8 probe/touch current, 16 extra-low voltage, 32 differential
# current, 64 function test); 101: tests done (1 protective conductor, 2 protection class III);
# 102: not applicable (1 inspection); 103: failed measurements (1 protective conductor,
# 2 insulation, 4 first leakage current, 8 second leakage current, 16 fourth, 32 third, 128 the
# appliance failed); 104: failed inspections (1..32) and function test (128); 105: marks;
# 106: the standard in its first digit ("6" 0751, "7" 601, "9" 1010, "A" 60335, "B" 60950,
# "C" 601 BS, "D" 60974; "1".."5" the 0701 family); 114: the protection class code; 115: the type
# of the applied part (1 B, 2 BF, 3 CF).

def header(std, measured=0, done=0, failed=0, inspection=0, applied=0, cls=0, na=0, short=False):
    pairs = [measured, done, na, failed, inspection, 0, std, 0]
    if short:  # the older 0701S: eight bytes
        return ''.join('%02X' % b for b in pairs)
    pairs += [0x21, 0x07, 0, 0, 0, 0, cls, applied, 0, 0, 0, 0]
    return ''.join('%02X' % b for b in pairs)


FAILED = 0x80  # byte 103: the appliance failed
PE_DONE = 0x01
INSULATION, LEAK1, LEAK2, LEAK4, LEAK3, FUNCTION = 0x02, 0x04, 0x08, 0x10, 0x20, 0x40


def meas(field, value, limit):
    """A measured value and its limit; nothing when the measurement was not made."""
    return [(field, value), (field + 1, limit)] if value else []


def customer(name, street, post, town, order, number):
    return [(61, name), (62, street), (63, post), (64, town), (301, order), (302, number)]


def appliance(kind_of, maker, model, ident):
    r = [(57, kind_of), (58, maker), (59, model)]
    return r + ([(60, ident)] if ident else [])


def st_record(hdr, date, time, measurements, device, cust, standard):
    """A record of the DORANEX/MIRALEX ST in its common layout (kinds 6, 7 and 10 to 14)."""
    rec = [(2, hdr), (5, date), (6, time)] + measurements
    rec += device + cust + [(322, standard)]
    return sorted(rec)


# ---------------------------------------------------------------------------------------------
# Kind 0: KALORIN 0100S QSM (VDE0100, .pp).

def kalorin_0100s():
    def circuit(rcd, idn, ub, ta, uid, id_, zs, ik, ri, ikl, riso, date, time, building, name):
        return [(1, rcd), (2, idn), (3, ub), (4, ta), (6, uid), (7, id_), (8, '230 V'), (9, '50,0 Hz'),
                (10, zs), (11, ik), (12, ri), (13, ikl), (15, riso), (16, '500 V'), (20, '50 V'),
                (23, date), (24, time), (25, building), (26, name)]
    write('Kalorin_0100S_Wohnhaus.pp', 'VDE0100,1.20', [
        circuit('RCD', '30 mA', '2,8 V', '22,6 ms', '2,6 V', '21,0 mA', '0,54 ' + OHM, '426 A', '0,49 ' + OHM,
                '469 A', '>500 M' + OHM, '18.04.2019', '08:40', 'Wohnhaus Lindenweg 7', 'Küche Steckdosen'),
        circuit('RCD', '30 mA', '2,9 V', '24,1 ms', '2,7 V', '21,5 mA', '0,61 ' + OHM, '377 A', '0,55 ' + OHM,
                '418 A', '>500 M' + OHM, '18.04.2019', '08:52', 'Wohnhaus Lindenweg 7', 'Küche Herd'),
        circuit('RCD', '30 mA', '3,3 V', '19,8 ms', '3,0 V', '20,0 mA', '0,73 ' + OHM, '315 A', '0,66 ' + OHM,
                '348 A', '230 M' + OHM, '18.04.2019', '09:05', 'Wohnhaus Lindenweg 7', 'Bad'),
        circuit('RCD', '30 mA', '3,6 V', '27,4 ms', '3,4 V', '23,5 mA', '0,88 ' + OHM, '261 A', '0,80 ' + OHM,
                '287 A', '>500 M' + OHM, '18.04.2019', '09:19', 'Wohnhaus Lindenweg 7', 'Wohnzimmer'),
        circuit('RCD', '30 mA', '4,0 V', '25,0 ms', '3,8 V', '22,0 mA', '1,02 ' + OHM, '225 A', '0,94 ' + OHM,
                '245 A', '0,32 M' + OHM, '18.04.2019', '09:36', 'Wohnhaus Lindenweg 7', 'Keller Waschmaschine'),
    ])


# ---------------------------------------------------------------------------------------------
# Kind 1: KALORIN C (version 4) and KALORIN M (version 5) (VDE0101, .pt).

KALORIN_C = [
    [(101, 'SRCD'), (102, '30 mA'), (103, '3,2 V'), (104, '18,4 ms'), (105, '2,9 V'), (106, '21,5 mA'), (107, '230 V'), (108, '50,0 Hz'), (109, '0,42 Ω'), (110, '548 A'), (111, '0,38 Ω'), (112, '>500 MΩ'), (113, '500 V'), (117, '50 V'), (121, '11.03.2019'), (122, '09:15'), (123, 'Verwaltung Haus A'), (124, 'UV 1.OG'), (125, 'F1 40A/30mA'), (126, 'Büro 1.12 Steckdosen'), (127, 'Meier'), (128, '605 A'), (304, 'VDE0101,4.'), (327, 'OK'), (328, 'OK'), (330, 'OK'), (331, 'OK'), (332, 'OK'), (333, 'OK'), (334, 'OK'), (335, 'OK'), (342, 'OK'), (343, 'OK'), (501, 'Büro 1.12'), (502, 'NYM-J'), (503, '3'), (504, '1,5'), (505, 'LS B 16A'), (506, '16A'), (507, 'TYP A')],
    [(101, 'RCD'), (102, '30 mA'), (103, '3,5 V'), (104, '21,0 ms'), (105, '3,1 V'), (106, '22,0 mA'), (107, '230 V'), (108, '50,0 Hz'), (109, '0,47 Ω'), (110, '489 A'), (111, '0,41 Ω'), (112, '>500 MΩ'), (113, '500 V'), (117, '50 V'), (121, '11.03.2019'), (122, '10:18'), (123, 'Verwaltung Haus A'), (124, 'UV 1.OG'), (125, 'F1 40A/30mA'), (126, 'Büro 1.14 Steckdosen'), (127, 'Meier'), (128, '561 A'), (304, 'VDE0101,4.'), (327, 'OK'), (328, 'OK'), (330, 'OK'), (331, 'OK'), (332, 'OK'), (333, 'OK'), (334, 'OK'), (335, 'OK'), (342, 'OK'), (343, 'OK'), (501, 'Büro 1.14'), (502, 'NYM-J'), (503, '3'), (504, '1,5'), (505, 'LS B 16A'), (506, '16A'), (507, 'TYP A')],
    [(101, 'RCD'), (102, '30 mA'), (103, '4,1 V'), (104, '16,8 ms'), (105, '3,8 V'), (106, '19,5 mA'), (107, '230 V'), (108, '50,0 Hz'), (109, '2,61 Ω'), (110, '88 A'), (111, '2,48 Ω'), (112, '310 MΩ'), (113, '500 V'), (117, '50 V'), (121, '11.03.2019'), (122, '11:21'), (123, 'Verwaltung Haus A'), (124, 'UV 1.OG'), (125, 'F2 40A/30mA'), (126, 'Teeküche Herd'), (127, 'Meier'), (128, '93 A'), (304, 'VDE0101,4.'), (327, 'OK'), (328, 'OK'), (330, 'OK'), (331, 'OK'), (332, 'F'), (333, 'F'), (334, 'OK'), (335, 'OK'), (342, 'OK'), (343, 'OK'), (501, 'Teeküche'), (502, 'NYM-J'), (503, '5'), (504, '2,5'), (505, 'LS B 20A'), (506, '20A'), (507, 'TYP A')],
    [(101, 'SRCD'), (102, '30 mA'), (103, '2,4 V'), (104, '24,2 ms'), (105, '2,2 V'), (106, '23,5 mA'), (107, '230 V'), (108, '50,0 Hz'), (109, '0,66 Ω'), (110, '348 A'), (111, '0,58 Ω'), (112, '>500 MΩ'), (113, '500 V'), (117, '50 V'), (121, '12.03.2019'), (122, '12:24'), (123, 'Verwaltung Haus A'), (124, 'UV EG'), (125, 'F1 63A/30mA'), (126, 'Empfang Licht'), (127, 'Meier'), (128, '397 A'), (304, 'VDE0101,4.'), (327, 'OK'), (328, 'OK'), (330, 'OK'), (331, 'OK'), (332, 'OK'), (333, 'OK'), (334, 'OK'), (335, 'OK'), (342, 'OK'), (343, 'OK'), (501, 'Empfang'), (502, 'NYM-J'), (503, '3'), (504, '1,5'), (505, 'LS B 10A'), (506, '10A'), (507, 'TYP AC')],
    [(101, 'RCD'), (102, '30 mA'), (103, '1,9 V'), (104, '15,1 ms'), (105, '1,7 V'), (106, '20,5 mA'), (107, '230 V'), (108, '50,0 Hz'), (109, '0,28 Ω'), (110, '821 A'), (111, '0,25 Ω'), (112, '>500 MΩ'), (113, '500 V'), (117, '50 V'), (121, '12.03.2019'), (122, '13:27'), (123, 'Verwaltung Haus A'), (124, 'UV EG'), (125, 'F1 63A/30mA'), (126, 'Serverraum USV'), (127, 'Meier'), (128, '920 A'), (304, 'VDE0101,4.'), (327, 'OK'), (328, 'OK'), (330, 'OK'), (331, 'OK'), (332, 'OK'), (333, 'OK'), (334, 'OK'), (335, 'OK'), (342, 'OK'), (343, 'OK'), (501, 'Serverraum'), (502, 'NYM-J'), (503, '3'), (504, '2,5'), (505, 'LS C 16A'), (506, '16A'), (507, 'TYP AC')],
    [(101, 'RCD'), (102, '300 mA'), (103, '12,6 V'), (104, '19,7 ms'), (105, '11,9 V'), (106, '198 mA'), (107, '230 V'), (108, '50,0 Hz'), (109, '0,35 Ω'), (110, '657 A'), (111, '0,31 Ω'), (112, '120 MΩ'), (113, '500 V'), (117, '50 V'), (121, '12.03.2019'), (122, '14:30'), (123, 'Lager Halle 2'), (124, 'HV Halle'), (125, 'F3 63A/300mA'), (126, 'Rolltor Antrieb'), (127, 'Meier'), (128, '742 A'), (304, 'VDE0101,4.'), (327, 'OK'), (328, 'OK'), (330, 'OK'), (331, 'OK'), (332, 'OK'), (333, 'OK'), (334, 'OK'), (335, 'OK'), (342, 'OK'), (343, 'OK'), (501, 'Halle 2 Tor'), (502, 'NYY-J'), (503, '5'), (504, '2,5'), (505, 'LS C 16A'), (506, '16A'), (507, 'TYP B')],
]


def kalorin_m():
    """The KALORIN M's export: the circuit fields 101..128 as the KALORIN C has them, the tester's
    place, cable and fuse (501..507) and no results of its own (version 5)."""
    def circuit(time, board, rcd_name, name, place, zs, ik, ri, ikl, riso, ub, ta, id_, cable, n, q, fuse, rating):
        return [(101, 'RCD'), (102, '30 mA'), (103, ub), (104, ta), (105, ub), (106, id_), (107, '231 V'),
                (108, '50,0 Hz'), (109, zs), (110, ik), (111, ri), (112, riso), (113, '500 V'), (117, '50 V'),
                (121, '02.10.2019'), (122, time), (123, 'Arztpraxis Dr. Brandl'), (124, board), (125, rcd_name),
                (126, name), (127, 'Huber'), (128, ikl), (501, place), (502, cable), (503, n), (504, q),
                (505, fuse), (506, rating), (507, 'TYP A')]
    write('Kalorin_M_Praxis.pt', 'VDE0101,5.01', [
        circuit('10:02', 'UV Praxis', 'F1 40A/30mA', 'Empfang Steckdosen', 'Empfang', '0,51 ' + OHM, '453 A',
                '0,46 ' + OHM, '502 A', '>500 M' + OHM, '1,6 V', '23,8 ms', '20,5 mA', 'NYM-J', '3', '1,5',
                'LS B 16A', '16A'),
        circuit('10:11', 'UV Praxis', 'F1 40A/30mA', 'Behandlung 1 Steckdosen', 'Behandlung 1', '0,58 ' + OHM,
                '398 A', '0,52 ' + OHM, '444 A', '>500 M' + OHM, '1,8 V', '21,2 ms', '21,0 mA', 'NYM-J', '3',
                '1,5', 'LS B 16A', '16A'),
        circuit('10:25', 'UV Praxis', 'F2 40A/30mA', 'Labor Steckdosen', 'Labor', '0,44 ' + OHM, '525 A',
                '0,40 ' + OHM, '577 A', '180 M' + OHM, '1,4 V', '19,6 ms', '19,5 mA', 'NYM-J', '3', '2,5',
                'LS B 20A', '20A'),
        circuit('10:38', 'UV Praxis', 'F2 40A/30mA', 'Sterilisator', 'Labor', '0,39 ' + OHM, '592 A',
                '0,35 ' + OHM, '660 A', '>500 M' + OHM, '1,3 V', '26,0 ms', '22,5 mA', 'NYM-J', '5', '2,5',
                'LS C 16A', '16A'),
    ])


def kalorin_qsm_t():
    """The KALORIN 0100S with the QSM-T interface: the circuit fields of the KALORIN C less 100 (1..27);
    the program puts them into 101..127 and computes the line short-circuit current (128) from the
    mains voltage and the line impedance."""
    def circuit(time, name, zs, ik, ri, riso, ub, ta, id_):
        return [(1, 'RCD'), (2, '30 mA'), (3, ub), (4, ta), (5, ub), (6, id_), (7, '230'), (8, '50,0 Hz'),
                (9, zs), (10, ik), (11, ri), (12, riso), (13, '500 V'), (17, '50 V'), (21, '23.07.2019'),
                (22, time), (23, 'Sporthalle Westend'), (24, 'UV Halle'), (25, 'F1 63A/30mA'), (26, name),
                (27, 'Meier')]
    write('Kalorin_QSM-T_Sporthalle.pt', 'VDE0101,2.10', [
        circuit('15:02', 'Halle Beleuchtung 1', '0,72 ' + OHM, '319 A', '0,66', '>500 M' + OHM, '2,2 V', '28,1 ms',
                '22,0 mA'),
        circuit('15:10', 'Halle Beleuchtung 2', '0,79 ' + OHM, '291 A', '0,71', '>500 M' + OHM, '2,4 V', '27,5 ms',
                '21,5 mA'),
        circuit('15:21', 'Umkleide Steckdosen', '0,58 ' + OHM, '397 A', '0,52', '260 M' + OHM, '1,8 V', '24,0 ms',
                '20,5 mA'),
    ])


# ---------------------------------------------------------------------------------------------
# Kinds 3 and 4: DORANEX/MIRALEX 0701S and 0702S in the older 0701 record layout (VDE0701, .ps).

DORANEX_WERKSTATT = [
    [(2, '0610000000003501000000000000000021070000'), (5, '04.02.2019'), (6, '09:12'), (11, '>200 MΩ'), (12, '2,00 MΩ'), (21, '0,21 mA'), (22, '0,50 mA'), (27, 'WZ-0815'), (57, 'Bohrmaschine'), (58, 'Hilti'), (59, 'TE 6-A'), (61, 'Schreinerei Huber'), (62, 'Holzweg 3'), (63, '83022'), (64, 'Rosenheim'), (301, 'A-2019-0207'), (302, 'K-1043'), (322, 'DIN VDE 0701:2000')],
    [(2, '0610000000003501000000000000000021070000'), (5, '04.02.2019'), (6, '09:31'), (11, '>200 MΩ'), (12, '2,00 MΩ'), (21, '0,18 mA'), (22, '0,50 mA'), (27, 'WZ-0816'), (57, 'Winkelschleifer'), (58, 'Bosch'), (59, 'GWS 9-125'), (61, 'Schreinerei Huber'), (62, 'Holzweg 3'), (63, '83022'), (64, 'Rosenheim'), (301, 'A-2019-0207'), (302, 'K-1043'), (322, 'DIN VDE 0701:2000')],
    [(2, '0611000000005001000000000000050021070000'), (5, '11.02.2019'), (6, '14:05'), (7, '0,15 Ω'), (8, '0,30 Ω'), (11, '45,0 MΩ'), (12, '1,00 MΩ'), (21, '0,33 mA'), (22, '3,50 mA'), (27, 'BM-112'), (57, 'Kaffeemaschine'), (58, 'Melitta'), (59, 'Caffeo CI'), (61, 'Kanzlei Dr. Weiß'), (62, 'Max-Josefs-Platz 8'), (63, '83022'), (64, 'Rosenheim'), (301, 'A-2019-0211'), (302, 'K-0977'), (322, 'DIN VDE 0702:2008')],
    [(2, '0611008100005001000000000000050021070000'), (5, '11.02.2019'), (6, '14:22'), (7, '0,95 Ω'), (8, '0,30 Ω'), (11, '25,0 MΩ'), (12, '1,00 MΩ'), (21, '0,80 mA'), (22, '3,50 mA'), (27, 'BM-113'), (57, 'Wasserkocher'), (58, 'WMF'), (59, 'Lono'), (61, 'Kanzlei Dr. Weiß'), (62, 'Max-Josefs-Platz 8'), (63, '83022'), (64, 'Rosenheim'), (301, 'A-2019-0211'), (302, 'K-0977'), (322, 'DIN VDE 0702:2008')],
    [(2, '0611000000005001000000000000050021070000'), (5, '11.02.2019'), (6, '14:40'), (7, '0,22 Ω'), (8, '0,30 Ω'), (11, '>200 MΩ'), (12, '1,00 MΩ'), (21, '0,05 mA'), (22, '3,50 mA'), (57, 'Verlängerung 10 m'), (58, 'Brennenstuhl'), (59, 'H07RN-F 3G1,5'), (61, 'Kanzlei Dr. Weiß'), (62, 'Max-Josefs-Platz 8'), (63, '83022'), (64, 'Rosenheim'), (301, 'A-2019-0211'), (302, 'K-0977'), (322, 'DIN VDE 0702:2008')],
    [(2, '0611000000003501000000000000000021070000'), (5, '15.02.2019'), (6, '08:50'), (7, '0,11 Ω'), (8, '0,30 Ω'), (11, '120 MΩ'), (12, '1,00 MΩ'), (21, '0,40 mA'), (22, '3,50 mA'), (27, 'WZ-0822'), (57, 'Kreissäge'), (58, 'Festool'), (59, 'CS 70 EB'), (61, 'Schreinerei Huber'), (62, 'Holzweg 3'), (63, '83022'), (64, 'Rosenheim'), (301, 'A-2019-0207'), (302, 'K-1043'), (322, 'DIN VDE 0701:2000')],
]


# Kind 5: the older DORANEX 0701S with its eight-byte header and without the standard's name: the
# program names the standard "DIN VDE 0701-0702". The record is in the common layout.

def doranex_0701s():
    def rec(hdr, date, time, values, kind_of, maker, model, ident, interval=None):
        r = [(2, hdr), (22, date), (23, time)] + values
        r += [(24, kind_of), (25, maker), (26, model)] + ([(27, ident)] if ident else [])
        r += [(28, 'Hausverwaltung Sonnleitner'), (29, 'Am Anger 14'), (30, '83024'), (31, 'Rosenheim'),
              (301, 'A-2019-0318'), (302, 'K-0412')]
        return sorted(r)
    cls1 = header(0x30, INSULATION | LEAK1 | FUNCTION, PE_DONE, short=True)
    cls2 = header(0x30, INSULATION | LEAK2 | FUNCTION, 0, short=True)
    write('Doranex_0701S_Hausmeister.ps', 'VDE0701', [
        rec(cls1, '18.03.2019', '10:04', [(3, '0,08 ' + OHM), (4, '0,30 ' + OHM), (7, '>200 M' + OHM),
                                          (8, '1,00 M' + OHM), (11, '0,12 mA'), (12, '3,50 mA')],
            'Staubsauger', 'Kärcher', 'T 12/1', 'HM-01'),
        rec(cls1, '18.03.2019', '10:15', [(3, '0,14 ' + OHM), (4, '0,30 ' + OHM), (7, '95,0 M' + OHM),
                                          (8, '1,00 M' + OHM), (11, '0,48 mA'), (12, '3,50 mA')],
            'Hochdruckreiniger', 'Kärcher', 'HD 5/15 C', 'HM-02'),
        rec(cls2, '18.03.2019', '10:27', [(7, '>200 M' + OHM), (8, '2,00 M' + OHM), (13, '0,01 mA'),
                                          (14, '0,50 mA')],
            'Heckenschere', 'Stihl', 'HSE 61', 'HM-03'),
        rec(header(0x30, INSULATION | LEAK1 | FUNCTION, PE_DONE, failed=0x01 | FAILED, short=True),
            '18.03.2019', '10:41', [(3, '1,45 ' + OHM), (4, '0,30 ' + OHM), (7, '>200 M' + OHM),
                                    (8, '1,00 M' + OHM), (11, '0,20 mA'), (12, '3,50 mA')],
            'Kabeltrommel 25 m', 'Brennenstuhl', 'Garant G', 'HM-04'),
    ])


# ---------------------------------------------------------------------------------------------
# The DORANEX/MIRALEX ST standards. Common layout: 2 header, 5 date, 6 time, 7/8 protective
# conductor resistance and its limit, 11/12 insulation resistance and its limit, 57..59 appliance,
# 60 identifier, 61..64 customer, 301 order, 302 customer number, 322 the standard's name; the
# leakage currents of each standard in the fields named by its table in demodata/README.md.

def doranex_0751():
    std = 'DIN EN 62353 (VDE 0751-1)'
    cust = customer('Klinikum am Inn', 'Pettenkoferstraße 10', '83022', 'Rosenheim', 'A-2019-0520', 'K-2201')

    def rec(ident, kind_of, maker, model, time, pe, riso, leak, patient, direct, applied, failed=0):
        hdr = header(0x60, INSULATION | LEAK1 | LEAK2 | LEAK4 | FUNCTION, PE_DONE if pe else 0, failed, applied=applied)
        m = (meas(7, pe, '0,30 ' + OHM) + meas(11, riso, '2,00 M' + OHM) +
             meas(21, leak, '1,00 mA' if pe else '0,50 mA') + meas(29, patient, '0,05 mA' if applied == 3 else '5,00 mA') +
             meas(33, direct, '0,50 mA' if pe else '0,10 mA'))
        return st_record(hdr, '20.05.2019', time, m, appliance(kind_of, maker, model, ident), cust, std)
    write('Doranex_0751_Klinikum.ps', 'VDE0701', [
        rec('MT-3104', 'Infusionspumpe', 'B. Braun', 'Infusomat Space', '08:35', '0,06 ' + OHM, '>200 M' + OHM,
            '0,11 mA', '0,02 mA', '0,04 mA', 3),
        rec('MT-3105', 'EKG-Gerät', 'Schiller', 'Cardiovit AT-2', '08:52', '', '>200 M' + OHM, '0,03 mA',
            '0,04 mA', '0,01 mA', 2),
        rec('MT-3112', 'Patientenmonitor', 'Philips', 'IntelliVue MX450', '09:10', '0,09 ' + OHM, '150 M' + OHM,
            '0,21 mA', '0,03 mA', '0,09 mA', 3),
        rec('MT-3120', 'Untersuchungsleuchte', 'Heine', 'HL 5000', '09:24', '0,42 ' + OHM, '>200 M' + OHM,
            '0,08 mA', '', '0,02 mA', 1, failed=0x01 | FAILED),
    ])


def doranex_601(bs=False):
    """IEC 601-1 (kind 7) or its British version (kind 13): earth leakage 25/26, enclosure leakage
    29/30, patient leakage 15/16, patient leakage with mains on the applied part 33/34."""
    std = 'BS 5724-1 (IEC 601-1)' if bs else 'DIN EN 60601-1 (VDE 0750-1)'
    if bs:
        cust = customer('St. Mary\'s Clinic', '12 Church Road', 'BN1 4GH', 'Brighton', 'A-2019-0611', 'K-3307')
    else:
        cust = customer('Zahnarztpraxis Dr. Lechner', 'Kufsteiner Straße 21', '83022', 'Rosenheim',
                        'A-2019-0604', 'K-2215')

    def rec(ident, kind_of, maker, model, date, time, pe, riso, earth, enclosure, patient, mains, applied,
            failed=0):
        done = PE_DONE if pe else 0
        na = 0
        if bs:  # the British version marks the applied part in its test bits: 4 done for CF, 128 for BF
            done |= 0x04 if applied == 3 else 0
            na = 0x80 if applied == 2 else 0
        hdr = header(0xC0 if bs else 0x70, INSULATION | LEAK1 | LEAK2 | LEAK3 | LEAK4 | FUNCTION, done, failed,
                     applied=0 if bs else applied, na=na)
        m = (meas(7, pe, '0,20 ' + OHM) + meas(11, riso, '2,00 M' + OHM) +
             meas(15, patient, '0,01 mA' if applied == 3 else '0,10 mA') + meas(25, earth, '0,50 mA') +
             meas(29, enclosure, '0,10 mA') + meas(33, mains, '0,05 mA' if applied == 3 else '5,00 mA'))
        return st_record(hdr, date, time, m, appliance(kind_of, maker, model, ident), cust, std)
    if bs:
        write('Doranex_601_BS_Clinic.ps', 'VDE0701', [
            rec('SM-0101', 'Defibrillator', 'Zoll', 'R Series', '11.06.2019', '13:10', '0,07 ' + OHM,
                '>200 M' + OHM, '0,14 mA', '0,02 mA', '0,004 mA', '0,021 mA', 3),
            rec('SM-0102', 'Blutdruckmessgerät', 'Welch Allyn', 'Connex 6300', '11.06.2019', '13:24', '',
                '>200 M' + OHM, '', '0,03 mA', '0,02 mA', '0,90 mA', 2),
            rec('SM-0107', 'Absauggerät', 'Medela', 'Dominant Flex', '11.06.2019', '13:37', '0,11 ' + OHM,
                '120 M' + OHM, '0,71 mA', '0,05 mA', '0,03 mA', '1,20 mA', 2, failed=0x04 | FAILED),
        ])
    else:
        write('Doranex_601_Zahnarztpraxis.ps', 'VDE0701', [
            rec('ZP-0011', 'Behandlungseinheit', 'Sirona', 'Intego', '04.06.2019', '07:45', '0,12 ' + OHM,
                '>200 M' + OHM, '0,28 mA', '0,03 mA', '0,02 mA', '0,85 mA', 2),
            rec('ZP-0012', 'Röntgengerät', 'Dürr Dental', 'VistaIntra', '04.06.2019', '08:03', '0,08 ' + OHM,
                '>200 M' + OHM, '0,12 mA', '0,01 mA', '0,01 mA', '0,40 mA', 1),
            rec('ZP-0015', 'Polymerisationslampe', 'Ivoclar', 'Bluephase G4', '04.06.2019', '08:17', '',
                '>200 M' + OHM, '', '0,02 mA', '0,01 mA', '0,30 mA', 2),
            rec('@007', 'Ultraschall-Scaler', 'EMS', 'Piezon 250', '04.06.2019', '08:29', '0,10 ' + OHM,
                '85,0 M' + OHM, '0,20 mA', '0,04 mA', '0,13 mA', '0,90 mA', 2, failed=LEAK3 | FAILED),
        ])


def doranex_general(name, std_digit, std, cust, records, leak_fields, leak_limits):
    """The standards without applied parts: 61010 (kind 10), 60335 (kind 11), 60950 (kind 12).
    leak_fields: the value fields of the two leakage currents, leak_limits their limits for class I
    and class II."""
    out = []
    for ident, kind_of, maker, model, date, time, pe, riso, leak, touch, failed in records:
        hdr = header(std_digit, INSULATION | LEAK1 | LEAK2 | FUNCTION, PE_DONE if pe else 0, failed)
        cls = 0 if pe else 1
        m = (meas(7, pe, '0,10 ' + OHM) + meas(11, riso, '2,00 M' + OHM if pe else '7,00 M' + OHM) +
             meas(leak_fields[0], leak, leak_limits[0][cls]) + meas(leak_fields[1], touch, leak_limits[1][cls]))
        out.append(st_record(hdr, date, time, m, appliance(kind_of, maker, model, ident), cust, std))
    write(name, 'VDE0701', out)


def doranex_1010():
    doranex_general(
        'Doranex_601_IEC1010_Labor.ps', 0x90, 'DIN EN 61010-1 (VDE 0411-1)',
        customer('Hochschule Rosenheim, Labor Chemie', 'Hochschulstraße 1', '83024', 'Rosenheim', 'A-2019-0702',
                 'K-1180'),
        [('LB-2041', 'Magnetrührer', 'IKA', 'RCT basic', '02.07.2019', '09:02', '0,04 ' + OHM, '>200 M' + OHM,
          '0,35 mA', '0,02 mA', 0),
         ('LB-2044', 'Trockenschrank', 'Memmert', 'UN 55', '02.07.2019', '09:18', '0,06 ' + OHM, '60,0 M' + OHM,
          '1,10 mA', '0,03 mA', 0),
         ('LB-2050', 'Labornetzgerät', 'Rohde & Schwarz', 'HMC 8042', '02.07.2019', '09:31', '', '>200 M' + OHM,
          '', '0,01 mA', 0),
         ('LB-2053', 'Heizplatte', 'Heidolph', 'MR Hei-Tec', '02.07.2019', '09:44', '0,05 ' + OHM, '0,45 M' + OHM,
          '0,62 mA', '0,04 mA', 0x02 | FAILED)],
        (25, 29), (('3,50 mA', ''), ('0,50 mA', '0,50 mA')))


def doranex_60335():
    doranex_general(
        'Doranex_60335_Hotel.ps', 0xA0, 'DIN EN 60335-1 (VDE 0700-1)',
        customer('Hotel Alpenblick', 'Seestraße 2', '83209', 'Prien am Chiemsee', 'A-2019-0815', 'K-0630'),
        [('HA-101', 'Haartrockner', 'Valera', 'Action 1200', '15.08.2019', '10:05', '', '>200 M' + OHM, '',
          '0,02 mA', 0),
         ('HA-102', 'Wasserkocher', 'Severin', 'WK 3469', '15.08.2019', '10:12', '0,07 ' + OHM, '>200 M' + OHM,
          '0,24 mA', '0,01 mA', 0),
         ('HA-110', 'Kühlschrank Minibar', 'Dometic', 'RH 429', '15.08.2019', '10:26', '0,09 ' + OHM,
          '80,0 M' + OHM, '0,41 mA', '0,02 mA', 0),
         ('HA-118', 'Bügeleisen', 'Rowenta', 'DW 5080', '15.08.2019', '10:39', '0,08 ' + OHM, '12,0 M' + OHM,
          '0,95 mA', '0,03 mA', 0x04 | FAILED)],
        (21, 29), (('0,75 mA', '0,25 mA'), ('0,50 mA', '0,50 mA')))


def doranex_60950():
    doranex_general(
        'Doranex_60950_Buero.ps', 0xB0, 'DIN EN 60950-1 (VDE 0805-1)',
        customer('Steuerkanzlei Pfaffinger', 'Münchener Straße 40', '83022', 'Rosenheim', 'A-2019-0903',
                 'K-1512'),
        [('IT-0301', 'Arbeitsplatzrechner', 'Fujitsu', 'Esprimo P558', '03.09.2019', '14:02', '0,05 ' + OHM,
          '>200 M' + OHM, '0,62 mA', '0,04 mA', 0),
         ('IT-0302', 'Bildschirm', 'Eizo', 'FlexScan EV2456', '03.09.2019', '14:10', '', '>200 M' + OHM, '',
          '0,06 mA', 0),
         ('IT-0310', 'Laserdrucker', 'Kyocera', 'Ecosys P3145dn', '03.09.2019', '14:21', '0,06 ' + OHM,
          '>200 M' + OHM, '0,88 mA', '0,05 mA', 0),
         ('IT-0315', 'Server', 'HPE', 'ProLiant ML350', '03.09.2019', '14:35', '0,04 ' + OHM, '>200 M' + OHM,
          '2,90 mA', '0,07 mA', 0),
         ('IT-0320', 'Steckernetzteil Notebook', 'Lenovo', 'ADLX65', '03.09.2019', '14:44', '', '>200 M' + OHM,
          '', '0,31 mA', 0x08 | FAILED)],
        (25, 29), (('3,50 mA', ''), ('3,50 mA', '0,25 mA')))


def doranex_60974():
    """The QVN-W for welding equipment after DIN EN 60974-4 (kind 14): protective conductor 7/8,
    insulation mains to welding circuit 11/12, welding circuit to protective conductor 17/18,
    protective conductor current 25/26, welding circuit leakage current 29/30, no-load voltage peak
    43/44 and r.m.s. 45/46."""
    std = 'DIN EN 60974-4 (VDE 0544-4)'
    cust = customer('Metallbau Gruber GmbH', 'Gewerbering 5', '83101', 'Rohrdorf', 'A-2019-1007', 'K-0855')

    def rec(ident, kind_of, maker, model, time, pe, riso, riso_pe, pe_current, weld_leak, u_peak, u_rms,
            failed=0, done=0):
        hdr = header(0xD0, INSULATION | LEAK1 | LEAK2 | LEAK4 | FUNCTION, PE_DONE | done, failed)
        m = [(7, pe), (8, '0,30 ' + OHM), (11, riso), (12, '5,00 M' + OHM), (17, riso_pe),
             (18, '2,50 M' + OHM), (25, pe_current), (26, '5,00 mA'), (29, weld_leak), (30, '10,0 mA'),
             (43, u_peak), (44, '113 V'), (45, u_rms), (46, '80 V')]
        return st_record(hdr, '07.10.2019', time, m, appliance(kind_of, maker, model, ident), cust, std)
    write('Doranex_QVN-W_Metallbau.ps', 'VDE0701', [
        rec('SG-01', 'MIG/MAG-Schweißgerät', 'Fronius', 'TransSteel 3500', '13:05', '0,09 ' + OHM,
            '>200 M' + OHM, '>200 M' + OHM, '1,20 mA', '0,8 mA', '92 V', '65 V'),
        rec('SG-02', 'WIG-Schweißgerät', 'EWM', 'Tetrix 230', '13:22', '0,07 ' + OHM, '150 M' + OHM,
            '>200 M' + OHM, '0,95 mA', '0,5 mA', '98 V', '70 V'),
        rec('SG-05', 'Elektroden-Schweißgerät', 'Lorch', 'MicorStick 200', '13:40', '0,12 ' + OHM,
            '3,20 M' + OHM, '>200 M' + OHM, '1,80 mA', '1,2 mA', '101 V', '72 V', failed=0x02 | FAILED),
    ])


# ---------------------------------------------------------------------------------------------
# Kind 15: DORANEX4 (VDE0701,S4_1.x): the tester judges every value itself.

def doranex4():
    def rec(ident, kind_of, maker, model, date, time, cls, values, results, visual='OK', function='OK'):
        r = [(22, date), (23, time), (24, kind_of), (25, maker), (26, model), (27, ident),
             (28, 'Bäckerei Wimmer'), (29, 'Ludwigsplatz 9'), (30, '83022'), (31, 'Rosenheim'),
             (50, 'K-0718'), (51, 'A-2019-1104'), (110, cls), (125, visual), (150, function),
             (179, 'DORANEX4'), (208, 'Kraus'), (322, 'DIN VDE 0701-0702')]
        overall = 'F' if 'F' in results.values() or visual == 'F' or function == 'F' else 'OK'
        r += values + sorted(results.items()) + [(159, overall)]
        return sorted(r)

    def pe(v):
        return [(3, v), (4, '0,30 ' + OHM)]

    def riso(v, lim='1,00 M' + OHM):
        return [(7, v), (8, lim)]

    def leak(v, lim='3,50 mA'):
        return [(11, v), (12, lim)]

    def touch(v):
        return [(13, v), (14, '0,50 mA')]

    def diff(v, lim='3,50 mA'):
        return [(19, v), (20, lim)]
    write('Doranex4_Baeckerei.ps', 'VDE0701,S4_1.2', [
        rec('BW-001', 'Teigknetmaschine', 'Diosna', 'SP 24', '04.11.2019', '06:10', 'I',
            pe('0,12 ' + OHM) + riso('>300 M' + OHM) + leak('0,45 mA'), {151: 'OK', 153: 'OK', 154: 'OK'}),
        rec('BW-002', 'Backofen', 'Wachtel', 'Piccolo', '04.11.2019', '06:24', 'I',
            pe('0,08 ' + OHM) + riso('45,0 M' + OHM, '0,30 M' + OHM) + diff('2,10 mA', '3,50 mA'),
            {151: 'OK', 153: 'OK', 157: 'OK'}),
        rec('BW-005', 'Brotschneidemaschine', 'Treif', 'Divider', '04.11.2019', '06:38', 'I',
            pe('0,41 ' + OHM) + riso('>300 M' + OHM) + leak('0,20 mA'), {151: 'F', 153: 'OK', 154: 'OK'}),
        rec('BW-009', 'Kaffeevollautomat', 'Jura', 'GIGA X3', '04.11.2019', '06:51', 'I',
            pe('0,15 ' + OHM) + riso('>300 M' + OHM) + diff('0,30 mA'), {151: 'OK', 153: 'OK', 157: 'OK'}),
        rec('BW-012', 'Handrührgerät', 'Bosch', 'MFQ 4080', '04.11.2019', '07:02', 'II',
            riso('>300 M' + OHM, '2,00 M' + OHM) + touch('0,02 mA'), {153: 'OK', 155: 'OK'}),
    ])


# ---------------------------------------------------------------------------------------------
# Kind 8: LUXATOR 5 and NANOVEX (VDE0LX5, .pm).

LUXATOR_LAGER = [
    [(22, '07.05.2019'), (24, 'Stapler-Ladegerät'), (27, 'L-4711'), (28, 'Logistik Nord GmbH'), (159, 'Passed'), (217, 'A-2019-031'), (30, '0,08 Ω'), (31, '> 300 MΩ')],
    [(22, '07.05.2019'), (24, 'Hubwagen Ladegerät'), (27, 'L-4712'), (28, 'Logistik Nord GmbH'), (159, 'Passed'), (217, 'A-2019-031'), (30, '0,08 Ω'), (31, '> 300 MΩ')],
    [(22, '07.05.2019'), (24, 'Folienschweißgerät'), (27, 'L-4713'), (28, 'Logistik Nord GmbH'), (159, 'Failed'), (217, 'A-2019-031'), (30, '0,08 Ω'), (31, '> 300 MΩ')],
    [(22, '21.05.2019'), (24, 'Kühlschrank Pausenraum'), (27, 'L-5001'), (28, 'Logistik Nord GmbH'), (159, 'Passed'), (217, 'A-2019-044'), (30, '0,08 Ω'), (31, '> 300 MΩ')],
]


def luxator_station():
    """The test station's appliance file: the history of one appliance, one record per guided test,
    in the fields and the order the station writes them (value texts with a point and the unit,
    limits as "max"/"min")."""
    def test(date, rsl, riso, idiff, current, voltage, power, result, remarks):
        r = [(3, rsl), (4, 'max 0.3 Ohm'), (7, riso), (8, 'min 0.3 MOhm'), (19, idiff), (20, 'max 3.5 mA'),
             (22, date), (27, 'G7100-0815'), (86, current), (87, voltage), (112, power), (110, 'I'),
             (125, 'OK'), (150, 'OK'), (151, 'OK' if float(rsl.split()[0]) <= 0.3 else 'F'), (153, 'OK'),
             (157, 'OK'), (159, result), (201, '5 m'), (203, '2.1 kW'), (208, 'Kraus'),
             (211, 'Geschirrspüler G 7100'), (213, 'Küche 2. OG'), (216, '0'), (217, 'A-2019-0420'),
             (233, 'Gesamtschutzleiterlänge: bis 5 m.'), (234, 'Gesamtanschlussleistung: bis 2.1 kW.'),
             (238, 'Prüfung mit Netzspannung: 1, N, PE.'), (239, 'Schutzleiterquerschnitt: 1,5 qmm.'),
             (259, 'OK'), (260, result), (271, 'X'), (274, '32B'), (320, 'Elektro Müller GmbH, Rosenheim'),
             (321, 'L5-20817'), (323, 'Stecker'), (324, '1, N, PE'), (325, '1,5 qmm'), (326, '0')]
        return sorted(r + remarks)
    write('G7100-0815.pm', 'VDE0LX5,2.01', [
        test('16.04.2018', '0.11 Ohm', '48.5 MOhm', '0.42 mA', '9.12 A', '229.4 V', '2092.13 VA', 'OK', []),
        test('23.04.2019', '0.38 Ohm', '41.0 MOhm', '0.51 mA', '9.08 A', '230.1 V', '2089.31 VA', 'F',
             [(251, 'Schutzleiterwiderstand zu hoch.'),
              (248, 'Weitere Mängel: Schutzleiter am Gerätestecker lose, Stecker erneuert.')]),
    ])


# ---------------------------------------------------------------------------------------------
# Kind 9: KALORIN 204 after DIN EN 60204-1 (VDE0204, .p2), as the 204 reader writes it: 3 record
# number, 4 name, 5 date, 6 time, 7 part of the stored record; protective conductor 11 voltage,
# 12 resistance, 13 time, 17 limit; insulation 21, 22 test voltage, 23 limit; leakage current 31,
# 32 voltage, 33 limit; residual voltage 41, 42 frequency, 43 time, 44 limit; voltage test 51 kV,
# 52 current, 53 time, 54 ramp, 55 trip current; 16, 26, 36, 46, 56 the texts of the items.

def kalorin_204():
    write('Kalorin204_Maschinenhalle.p2', 'VDE0204,2.01', [
        [(3, '1'), (4, 'Drehmaschine DM 500'), (5, '12.09.2019'), (6, '08:15'), (7, '1'),
         (11, '1,12 V'), (12, '56 m' + OHM), (13, '10,0 s'), (16, 'PE Spindelgehäuse'), (17, '100 m' + OHM),
         (21, '>999 M' + OHM), (22, '500 V'), (23, '1,0 M' + OHM), (26, 'L1L2L3N-PE'),
         (31, '0,85 mA'), (32, '230,1 V'), (33, '3,50 mA'), (36, 'Schutzleiterstrom'),
         (41, '325,0 V'), (42, '50,0 Hz'), (43, '0,4 s'), (44, '5,0 s'), (46, 'Restspannung Stecker')],
        [(3, '1'), (4, 'Drehmaschine DM 500'), (5, '12.09.2019'), (6, '08:15'), (7, '2'),
         (11, '1,35 V'), (12, '68 m' + OHM), (13, '10,0 s'), (16, 'PE Schaltschranktür'), (17, '100 m' + OHM)],
        [(3, '2'), (4, 'Fräsmaschine FM 3'), (5, '12.09.2019'), (6, '09:02'), (7, '1'),
         (11, '2,46 V'), (12, '123 m' + OHM), (13, '10,0 s'), (16, 'PE Fräskopf'), (17, '100 m' + OHM),
         (21, '85,0 M' + OHM), (22, '500 V'), (23, '1,0 M' + OHM), (26, 'L1L2L3N-PE'),
         (51, '1,000 kV'), (52, '0,4 mA'), (53, '1,0 s'), (54, '5,0 s'), (55, '10,0 mA'), (56, 'Spannungsprüfung')],
        [(3, '3'), (4, 'Bandsäge BS 320'), (5, '12.09.2019'), (6, '09:40'), (7, '1'),
         (11, '0,84 V'), (12, '42 m' + OHM), (13, '10,0 s'), (16, 'PE Maschinenbett'), (17, '100 m' + OHM),
         (21, '>999 M' + OHM), (22, '500 V'), (23, '1,0 M' + OHM), (26, 'L1L2L3-PE'),
         (31, '0,31 mA'), (32, '229,8 V'), (33, '3,50 mA'), (36, 'Schutzleiterstrom')],
    ])


if __name__ == '__main__':
    kalorin_0100s()
    write('Kalorin_C_Verwaltung.pt', 'VDE0101,4.01', KALORIN_C)
    kalorin_m()
    kalorin_qsm_t()
    write('Doranex_Werkstatt.ps', 'VDE0701', DORANEX_WERKSTATT)
    doranex_0701s()
    doranex_0751()
    doranex_601()
    doranex_601(bs=True)
    doranex_1010()
    doranex_60335()
    doranex_60950()
    doranex_60974()
    doranex4()
    write('Luxator_Lager.pm', 'VDE0LX5,2.10', LUXATOR_LAGER)
    luxator_station()
    kalorin_204()
