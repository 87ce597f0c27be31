#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small but well formed, so that the fuzzers start from inputs that reach deep
into each reader rather than stopping at the first check."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


# The seventeen letters the game stores under other Latin-1 codes (two of them used here).
SPECIAL = {'\u010c': b'\xbc', '\u0160': b'\xbd'}


def text(s, width):
    b = b''.join(SPECIAL.get(c) or c.encode('latin-1') for c in s)[:width - 1]
    return b + b'\0' * (width - len(b))


# --- database folder ---------------------------------------------------------------------

def name_record(s, ident, nation):
    return text(s, 51) + struct.pack('<iib', ident, nation, 0)


def staff_record(ident, first, second, common, nation, club, job, natclub, natjob):
    r = bytearray(110)
    struct.pack_into('<iiii', r, 0, ident, first, second, common)
    struct.pack_into('<hhi', r, 16, 120, 1975, 0)  # born in 1975
    struct.pack_into('<h', r, 24, 1975)
    struct.pack_into('<ii', r, 26, nation, -1)
    struct.pack_into('<ib', r, 36, natclub, natjob)
    struct.pack_into('<ib', r, 57, club, job)
    struct.pack_into('<hhi', r, 70, 180, 2003, 0)
    r[95] = 2
    struct.pack_into('<ii', r, 97, ident, -1)
    return bytes(r)


def club_record(ident, name, nation):
    r = bytearray(b'\xff' * 581)
    struct.pack_into('<i', r, 0, ident)
    r[4:56] = text(name, 52)
    r[56:83] = text(name[:20], 27)
    struct.pack_into('<ii', r, 83, nation, 0)
    return bytes(r)


def nation_record(ident, name):
    r = bytearray(290)
    struct.pack_into('<i', r, 0, ident)
    r[4:56] = text(name, 52)
    r[56:134] = text(name[:3], 78)
    return bytes(r)


def database(staff_count=3, clubs=2, names=3):
    files = {}
    files['city.dat'] = b''.join(struct.pack('<i', i) + text('City %d' % i, 52) for i in range(2))
    files['club.dat'] = b''.join(club_record(i, 'Club %d' % i, 0) for i in range(clubs))
    files['club_comp.dat'] = b''.join(struct.pack('<i', i) + text('League %d' % i, 103) for i in range(1))
    files['club_comp_history.dat'] = bytes(26)
    files['colour.dat'] = bytes(58)
    files['common_names.dat'] = name_record('Pelé', 0, 0)
    files['continent.dat'] = bytes(198)
    files['first_names.dat'] = b''.join(name_record('First%d' % i, i, 0) for i in range(names))
    files['nat_club.dat'] = club_record(0, 'National', 0)
    files['nation.dat'] = nation_record(0, 'Nation') + nation_record(1, 'Česko')
    files['nation_comp.dat'] = bytes(107)
    files['nation_comp_history.dat'] = bytes(26)
    files['officials.dat'] = bytes(43)
    files['second_names.dat'] = b''.join(name_record('Šecond%d' % i, i, 1) for i in range(names))
    files['stadium.dat'] = bytes(78)
    staff = b''.join(staff_record(i, i % names, i % names, 0 if i else 1, i % 2, i % (clubs + 1), 11 + i % 5, clubs, 12)
                     for i in range(staff_count))
    attributes = bytes(68)
    players = bytes(70) * staff_count
    links = bytes(52)
    files['staff.dat'] = staff + attributes + players + links
    files['staff_comp.dat'] = bytes(101)
    files['staff_comp_history.dat'] = bytes(58)
    files['staff_history.dat'] = bytes(17) * 2

    counts = [clubs, 1, 1, 1, 2, 1, 1, staff_count, 1, staff_count, 1, 2, 1, 1, names, names, 1, 2, 1, 1, 1, 1]
    offsets = [0] * 22
    offsets[8] = staff_count * 110
    offsets[9] = offsets[8] + 68
    offsets[21] = offsets[9] + staff_count * 70
    index = struct.pack('<ii', 2, 22)
    for e in range(22):
        index += text('entry%d' % e, 51) + struct.pack('<iiii', e, counts[e], offsets[e], 1)
    files['index.dat'] = index
    return files


ORDER = ['index.dat', 'city.dat', 'club.dat', 'club_comp.dat', 'club_comp_history.dat', 'colour.dat',
         'common_names.dat', 'continent.dat', 'first_names.dat', 'nat_club.dat', 'nation.dat',
         'nation_comp.dat', 'nation_comp_history.dat', 'officials.dat', 'second_names.dat', 'stadium.dat',
         'staff.dat', 'staff_comp.dat', 'staff_comp_history.dat', 'staff_history.dat']


def database_input(files):
    head = b''.join(struct.pack('<H', len(files[n]) if n in files else 0xFFFF) for n in ORDER)
    return head + b''.join(files.get(n, b'') for n in ORDER)


put('fuzz_database_load', 'small', database_input(database()))
put('fuzz_database_load', 'one-person', database_input(database(staff_count=1, clubs=1, names=1)))
short = database()
short['index.dat'] = short['index.dat'][:8 + 21 * 67]
put('fuzz_database_load', 'short-index', database_input(short))
missing = database()
del missing['staff.dat']
put('fuzz_database_load', 'no-staff', database_input(missing))

# --- spreadsheets ------------------------------------------------------------------------

put('fuzz_spreadsheet_read', 'comma', b'\x02' + b'First Name,Second Name,Club,Date of Birth\nJohn,Smith,Club 0,01.02.1980\r\nJane,"Doe, Jr",Club 1,3/4/1981\n')
put('fuzz_spreadsheet_read', 'semicolon-utf8', b'\x12' + '\ufeffName;Club\nPelé;Santos\nČech;Chelsea\n'.encode('utf-8'))
put('fuzz_spreadsheet_read', 'tab-latin1', b'\x0a' + 'Name\tNation\nMüller\tGermany\n\tEmpty\n'.encode('latin-1'))
put('fuzz_spreadsheet_read', 'repair', b'\x23' + bytes([12]) + b'Smith, John' + b'\n' + b'Name,Club\nSmith, John,Club 0\n<td>x</td>,y')
put('fuzz_spreadsheet_read', 'nul-and-cr', b'\x00' + b'a,b\x00c\rd\n"quoted ""x""",\n,,,\n')
put('fuzz_spreadsheet_read', 'pipe-no-break', b'\x08' + b'a|b|c')
put('fuzz_spreadsheet_read', 'damaged', b'\x42' + b'Transfers 2001\nName,Item,Size\nSmith,"Boot 48\\"",42\n'
    b'Jones,size 10" boot,40\nBrown,Porto,"\n9,"CC-9259,$48.00,"Throw Pillow, Wooden Paddles"\n'
    b'Name,Item,Size\n\nClub,Players\nAjax,1\nCeltic,2\n')

# The well-formed target: flags (delimiter, line end, encoding, final line end), the number of
# columns less two, then letters by number (0xF0 ends a cell): a b Z 1 blank , ; tab " LF CR \ <
# and letters beyond ASCII.
END = 0xF0


def cells(*texts):
    return b''.join(bytes(t) + bytes([END]) for t in texts)


put('fuzz_spreadsheet_well_formed', 'comma-lf-utf8', bytes([0x40, 1]) +
    cells([0, 1], [2, 3], [0, 5, 1]) + cells([3], [0, 9, 1], [8, 0, 8]) + cells([13, 14], [4, 0], [15, 16, 17]))
put('fuzz_spreadsheet_well_formed', 'semicolon-crlf-utf16', bytes([0x65, 0]) +
    cells([0], [1, 6, 2]) + cells([10, 9, 3], [11, 8]) + cells([], []))
put('fuzz_spreadsheet_well_formed', 'tab-cr-windows1252', bytes([0x3A, 2]) +
    cells([0], [1], [2], [3]) + cells([13, 7, 0], [5, 6], [12], [9, 9, 0]))

# --- settings.dat --------------------------------------------------------------------------


def qstring(s):
    b = s.encode('utf-16-be')
    return struct.pack('>I', len(b)) + b


def variant(kind, payload):
    return struct.pack('>Ib', kind, 0) + payload


settings = struct.pack('>i', 1002) + struct.pack('>I', 5)
settings += variant(1, b'\x01')                    # bool
settings += variant(2, struct.pack('>i', 300000))  # int
settings += variant(6, struct.pack('>d', 1.5))     # double
settings += variant(10, qstring('C:\\Games\\'))     # QString
settings += variant(0, b'')                        # invalid
put('fuzz_settings_file', 'five-slots', settings)
put('fuzz_settings_file', 'empty-list', struct.pack('>iI', 1002, 0))
put('fuzz_settings_file', 'foreign', struct.pack('>iI', 1001, 0))

# --- text and dates ------------------------------------------------------------------------

put('fuzz_text_and_dates', 'date-dots', b'\x00\x33\x00' + b'01.02.1980')
put('fuzz_text_and_dates', 'date-slashes', b'\x00\x10\x05' + b'1/2/1980')
put('fuzz_text_and_dates', 'letters-under-latin1-codes', b'\x00\x33\x00' + 'Čech Ďurica Ňůž ʥ, Müller; ß'.encode('utf-8'))
put('fuzz_text_and_dates', 'no-accents', b'\x02\x08\x00' + 'Ÿves Éric'.encode('utf-8'))
put('fuzz_text_and_dates', 'utf16', b'\x01\x33\x00' + '29.02.2001 Ž'.encode('utf-16-le'))

# --- matching and import -------------------------------------------------------------------

HEADERS = ['DOB', 'Nation1', 'Nation2', 'Contract start', 'Contract end', 'Value', 'Club', 'On loan from',
           'GK', 'SW', 'D', 'DM', 'M', 'AM', 'ST', 'WB', 'FR', 'Right', 'Left', 'Center', 'Right Foot',
           'Left Foot', 'Int Caps', 'Int Goals', 'Current Ability', 'Potential Ability', 'Home Reputation',
           'Current Reputation', 'Squad no.']


def transfer_input(flags, names, rows, clubs=None, nations=None, protected=None):
    def part(b):
        return struct.pack('<H', 0xFFFF) if b is None else struct.pack('<H', len(b)) + b
    sheet = ','.join(names + HEADERS) + '\r\n' + ''.join(','.join(r) + '\r\n' for r in rows)
    return bytes([flags]) + part(clubs) + part(nations) + part(protected) + sheet.encode('latin-1')


def row(names, dob='03.07.1985', nation='England', club='Lakeside United', loan='', value='100000'):
    cells = [dob, nation, '', '01.07.2001', '30.06.2004', value, club, loan] + ['1'] * 9 + ['15'] * 5 + \
            ['3', '1', '120', '150', '5000', '6000', '7']
    return names + cells


put('fuzz_transfer_import', 'one-name', transfer_input(0x0f, ['Player'], [
    row(['Tom Baker']), row(['Ronaldinho'], '21/3/1980', 'Ivory Coast', 'Rovers FC', 'AFC Bridgeton'),
    row(['Nobody Known'], '1.1.1970', 'Nowhere', 'Nowhere FC')]))
put('fuzz_transfer_import', 'two-names', transfer_input(0x17, ['First Name', 'Last Name'], [
    row(['Jan', 'de Vries'], '01.03.1984', 'Holland', 'Hillford Rovers'), row(['Jörg', 'Smith'], '01.01.1990')],
    clubs=b'Find:,Replace with:\r\nLakers,Lakeside United\r\n',
    nations=b'Find:,Replace with:\r\nNetherlands,Holland\r\n'))
put('fuzz_transfer_import', 'three-names', transfer_input(0x2b, ['First name', 'Second name', 'Common name'], [
    row(['', '', 'Ronaldinho'], '21.03.1980', 'Netherlands', 'Lakers'), row(['Tom', 'Baker', ''], value='-')],
    protected=b'First Name,Second Name,Date of Birth\r\nTom,Baker,03.07.1985\r\n'))
