#pragma once

// The game's table records, byte for byte as they lie in the table files: packed,
// little-endian, with the fields the program never interprets kept as raw bytes so that
// a load and save carries them through unchanged.

#include "database/GameDate.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "records are copied to and from the files as they lie in memory");

#define CORVANE_FIELD_AT(Type, field, at) static_assert(offsetof(Type, field) == (at), #Type "::" #field " offset")

// ---------------------------------------------------------------------------------------
// The directory, index.dat: an 8-byte header, then 67-byte entries.

struct __attribute__((packed)) IndexRecord
{
    char fileName[51] = {};
    qint32 id = 0;
    qint32 recordCount = 0;
    qint32 offset = 0;
    qint32 version = 0;
};
static_assert(sizeof(IndexRecord) == 67, "IndexRecord size");
CORVANE_FIELD_AT(IndexRecord, id, 51);
CORVANE_FIELD_AT(IndexRecord, recordCount, 55);
CORVANE_FIELD_AT(IndexRecord, offset, 59);
CORVANE_FIELD_AT(IndexRecord, version, 63);

// ---------------------------------------------------------------------------------------
// People

// classification: 2, 3 and 4 are players, 1 and 3 are non-players (3 is both).
struct __attribute__((packed)) StaffRecord
{
    StaffRecord(); // id -1 until appended, the defaults of a newly created person

    qint32 id;
    qint32 firstName;
    qint32 secondName;
    qint32 commonName; // 0 or below: no common name
    GameDate dateOfBirth;
    qint16 yearOfBirth;
    qint32 nation;
    qint32 secondNation;
    quint8 internationalCaps;
    quint8 internationalGoals;
    qint32 nationalClub; // combined club id
    qint8 nationalClubJob;
    GameDate nationalClubDateJoined;
    GameDate nationalClubContractEnd;
    qint32 club; // combined club id
    qint8 clubJob;
    GameDate clubDateJoined;
    GameDate clubContractEnd;
    qint32 reputationAmount;
    qint32 estimatedValue;
    quint8 ratings[8];
    quint8 opaque94;
    quint8 classification;
    qint8 opaque96;
    qint32 playerData;
    qint32 linkData;
    qint32 opaqueRef105;
    quint8 byte109;

    void setClubJob(int job);            // 0 to 17, otherwise unchanged
    void setClassification(int value);   // 0 to 6, otherwise unchanged
    void setOpaque94(int value);         // 0 to 8, otherwise unchanged
    bool isPlayer() const { return classification >= 2 && classification <= 4; }
    bool isNonPlayer() const { return classification == 1 || classification == 3; }
};
static_assert(sizeof(StaffRecord) == 110, "StaffRecord size");
CORVANE_FIELD_AT(StaffRecord, firstName, 4);
CORVANE_FIELD_AT(StaffRecord, secondName, 8);
CORVANE_FIELD_AT(StaffRecord, commonName, 12);
CORVANE_FIELD_AT(StaffRecord, dateOfBirth, 16);
CORVANE_FIELD_AT(StaffRecord, yearOfBirth, 24);
CORVANE_FIELD_AT(StaffRecord, nation, 26);
CORVANE_FIELD_AT(StaffRecord, secondNation, 30);
CORVANE_FIELD_AT(StaffRecord, internationalCaps, 34);
CORVANE_FIELD_AT(StaffRecord, internationalGoals, 35);
CORVANE_FIELD_AT(StaffRecord, nationalClub, 36);
CORVANE_FIELD_AT(StaffRecord, nationalClubJob, 40);
CORVANE_FIELD_AT(StaffRecord, nationalClubDateJoined, 41);
CORVANE_FIELD_AT(StaffRecord, nationalClubContractEnd, 49);
CORVANE_FIELD_AT(StaffRecord, club, 57);
CORVANE_FIELD_AT(StaffRecord, clubJob, 61);
CORVANE_FIELD_AT(StaffRecord, clubDateJoined, 62);
CORVANE_FIELD_AT(StaffRecord, clubContractEnd, 70);
CORVANE_FIELD_AT(StaffRecord, reputationAmount, 78);
CORVANE_FIELD_AT(StaffRecord, estimatedValue, 82);
CORVANE_FIELD_AT(StaffRecord, ratings, 86);
CORVANE_FIELD_AT(StaffRecord, opaque94, 94);
CORVANE_FIELD_AT(StaffRecord, classification, 95);
CORVANE_FIELD_AT(StaffRecord, opaque96, 96);
CORVANE_FIELD_AT(StaffRecord, playerData, 97);
CORVANE_FIELD_AT(StaffRecord, linkData, 101);
CORVANE_FIELD_AT(StaffRecord, opaqueRef105, 105);
CORVANE_FIELD_AT(StaffRecord, byte109, 109);

struct __attribute__((packed)) PlayerRecord
{
    PlayerRecord(); // id -1 until appended

    qint32 id;
    qint8 squadNumber; // 1 to 50, 0 for none
    qint16 currentAbility;
    qint16 potentialAbility;
    qint16 homeReputation;
    qint16 currentReputation;
    qint16 worldReputation;
    qint8 goalkeeper;
    qint8 sweeper;
    qint8 defender;
    qint8 defensiveMidfielder;
    qint8 midfielder;
    qint8 attackingMidfielder;
    qint8 striker;
    qint8 wingBack;
    qint8 rightSide;
    qint8 leftSide;
    qint8 centralSide;
    qint8 freeRole;
    quint8 ratings27[21];
    qint8 leftFoot;
    quint8 ratings49[10];
    qint8 rightFoot;
    quint8 ratings60[10];

    void setSquadNumber(int number); // values outside 1 to 50 store 0
};
static_assert(sizeof(PlayerRecord) == 70, "PlayerRecord size");
CORVANE_FIELD_AT(PlayerRecord, squadNumber, 4);
CORVANE_FIELD_AT(PlayerRecord, currentAbility, 5);
CORVANE_FIELD_AT(PlayerRecord, potentialAbility, 7);
CORVANE_FIELD_AT(PlayerRecord, homeReputation, 9);
CORVANE_FIELD_AT(PlayerRecord, currentReputation, 11);
CORVANE_FIELD_AT(PlayerRecord, worldReputation, 13);
CORVANE_FIELD_AT(PlayerRecord, goalkeeper, 15);
CORVANE_FIELD_AT(PlayerRecord, wingBack, 22);
CORVANE_FIELD_AT(PlayerRecord, rightSide, 23);
CORVANE_FIELD_AT(PlayerRecord, leftSide, 24);
CORVANE_FIELD_AT(PlayerRecord, centralSide, 25);
CORVANE_FIELD_AT(PlayerRecord, freeRole, 26);
CORVANE_FIELD_AT(PlayerRecord, ratings27, 27);
CORVANE_FIELD_AT(PlayerRecord, leftFoot, 48);
CORVANE_FIELD_AT(PlayerRecord, ratings49, 49);
CORVANE_FIELD_AT(PlayerRecord, rightFoot, 59);
CORVANE_FIELD_AT(PlayerRecord, ratings60, 60);

// Carried through unchanged; never created.
struct __attribute__((packed)) StaffAttributeRecord
{
    StaffAttributeRecord();

    quint8 opaque0[14];
    quint8 ratings[21];
    quint8 opaque35[33];
};
static_assert(sizeof(StaffAttributeRecord) == 68, "StaffAttributeRecord size");
CORVANE_FIELD_AT(StaffAttributeRecord, ratings, 14);
CORVANE_FIELD_AT(StaffAttributeRecord, opaque35, 35);

struct __attribute__((packed)) StaffLinkRecord
{
    StaffLinkRecord(); // id -1 until appended, every link -1

    qint32 id;
    qint32 links[12];
};
static_assert(sizeof(StaffLinkRecord) == 52, "StaffLinkRecord size");
CORVANE_FIELD_AT(StaffLinkRecord, links, 4);

struct __attribute__((packed)) OfficialRecord
{
    OfficialRecord();

    qint32 id;
    qint32 firstName;
    qint32 secondName;
    GameDate dateOfBirth;
    qint16 yearOfBirth;
    qint32 nation;
    quint8 opaque26[17];
};
static_assert(sizeof(OfficialRecord) == 43, "OfficialRecord size");
CORVANE_FIELD_AT(OfficialRecord, firstName, 4);
CORVANE_FIELD_AT(OfficialRecord, secondName, 8);
CORVANE_FIELD_AT(OfficialRecord, dateOfBirth, 12);
CORVANE_FIELD_AT(OfficialRecord, yearOfBirth, 20);
CORVANE_FIELD_AT(OfficialRecord, nation, 22);
CORVANE_FIELD_AT(OfficialRecord, opaque26, 26);

// The 60 bytes of a first, second or common name as they lie in the file.
struct __attribute__((packed)) NameRecordData
{
    char text[51];
    qint32 id;
    qint32 nation;
    qint8 useCount; // at most 127
};
static_assert(sizeof(NameRecordData) == 60, "NameRecordData size");
CORVANE_FIELD_AT(NameRecordData, id, 51);
CORVANE_FIELD_AT(NameRecordData, nation, 55);
CORVANE_FIELD_AT(NameRecordData, useCount, 59);

// The text of a name as every lookup reads it: the record's stored bytes, decoded when asked
// for, or the text a name was created with (findOrAddName), kept until the next validation pass
// refreshes the table. A database holds some two hundred thousand names and most work reads few
// of them, so none is decoded at load and none holds a string of its own.
//
// It exists only as the cachedText of a NameRecord (it cannot be made or copied on its own), so
// it always finds the stored bytes of its record.
class NameText
{
public:
    operator QString() const;
    bool isEmpty() const { return size() == 0; }
    int size() const;
    // Compared character by character, without decoding into a string.
    bool operator==(QStringView text) const;
    bool operator!=(QStringView text) const { return !(*this == text); }
    bool operator==(const QString &text) const { return *this == QStringView(text); }
    bool operator!=(const QString &text) const { return !(*this == QStringView(text)); }
    friend bool operator==(const QString &text, const NameText &name) { return name == QStringView(text); }
    friend bool operator!=(const QString &text, const NameText &name) { return !(name == QStringView(text)); }

    // The text the name reads as until the next refresh.
    NameText &operator=(const QString &text)
    {
        given = text;
        return *this;
    }
    // Back to the stored bytes.
    void refresh() { given = QString(); }
    // Whether the name reads as a text given to it rather than as its stored bytes.
    bool isGiven() const { return !given.isNull(); }
    const QString &givenText() const { return given; }

private:
    friend struct NameRecord;
    NameText() = default;
    NameText(const NameText &) = default;
    NameText(NameText &&) = default;
    NameText &operator=(const NameText &) = default;
    NameText &operator=(NameText &&) = default;
    ~NameText() = default;

    const NameRecordData &record() const;

    QString given; // null: the stored bytes
};

// A name as held in memory: the file bytes plus the text the lookups read.
struct NameRecord : NameRecordData
{
    NameRecord(); // empty text, id 0, nation -1; findOrAddName gives a new name its position as id

    NameText cachedText;
};

struct __attribute__((packed)) StaffHistoryRecord
{
    StaffHistoryRecord();

    qint32 opaque0;
    qint32 ref4;
    quint8 opaque8[2];
    qint32 ref10;
    quint8 opaque14[3];
};
static_assert(sizeof(StaffHistoryRecord) == 17, "StaffHistoryRecord size");
CORVANE_FIELD_AT(StaffHistoryRecord, ref10, 10);

struct __attribute__((packed)) StaffCompHistoryRecord
{
    StaffCompHistoryRecord();

    quint8 opaque0[10];
    qint32 refs10[3];
    quint8 opaque22[4];
    qint32 refs26[3];
    quint8 opaque38[4];
    qint32 refs42[3];
    quint8 opaque54[4];
};
static_assert(sizeof(StaffCompHistoryRecord) == 58, "StaffCompHistoryRecord size");
CORVANE_FIELD_AT(StaffCompHistoryRecord, refs26, 26);
CORVANE_FIELD_AT(StaffCompHistoryRecord, refs42, 42);
CORVANE_FIELD_AT(StaffCompHistoryRecord, opaque54, 54);

struct __attribute__((packed)) StaffCompRecord
{
    quint8 bytes[101] = {};
};
static_assert(sizeof(StaffCompRecord) == 101, "StaffCompRecord size");

// ---------------------------------------------------------------------------------------
// World

// Used by club.dat and nat_club.dat. The eight roster fields (71 slots) are rebuilt from the
// staff table by every validation pass.
struct __attribute__((packed)) ClubRecord
{
    ClubRecord();

    qint32 id;
    char name[52];
    char shortName[27];
    qint32 nation;
    qint32 division;
    qint32 opaqueRef91;
    quint8 opaque95;
    qint32 reserveDivision;
    quint8 opaque100[55];
    qint32 otherRefs[9];
    qint32 jobSlot1;
    qint32 jobSlots2to4[3];
    qint32 jobSlot5;
    qint32 jobSlot6;
    qint32 squad[50];
    qint32 jobSlots8[5];
    qint32 jobSlots9[7];
    qint32 jobSlots10[3];
    quint8 opaque475[106];
};
static_assert(sizeof(ClubRecord) == 581, "ClubRecord size");
CORVANE_FIELD_AT(ClubRecord, name, 4);
CORVANE_FIELD_AT(ClubRecord, shortName, 56);
CORVANE_FIELD_AT(ClubRecord, nation, 83);
CORVANE_FIELD_AT(ClubRecord, division, 87);
CORVANE_FIELD_AT(ClubRecord, opaqueRef91, 91);
CORVANE_FIELD_AT(ClubRecord, opaque95, 95);
CORVANE_FIELD_AT(ClubRecord, reserveDivision, 96);
CORVANE_FIELD_AT(ClubRecord, opaque100, 100);
CORVANE_FIELD_AT(ClubRecord, otherRefs, 155);
CORVANE_FIELD_AT(ClubRecord, jobSlot1, 191);
CORVANE_FIELD_AT(ClubRecord, jobSlots2to4, 195);
CORVANE_FIELD_AT(ClubRecord, jobSlot5, 207);
CORVANE_FIELD_AT(ClubRecord, jobSlot6, 211);
CORVANE_FIELD_AT(ClubRecord, squad, 215);
CORVANE_FIELD_AT(ClubRecord, jobSlots8, 415);
CORVANE_FIELD_AT(ClubRecord, jobSlots9, 435);
CORVANE_FIELD_AT(ClubRecord, jobSlots10, 463);
CORVANE_FIELD_AT(ClubRecord, opaque475, 475);

struct __attribute__((packed)) NationRecord
{
    NationRecord();

    qint32 id;
    char name[52];
    char shortName[78]; // text up to its first zero byte, the rest not interpreted
    qint16 clubCount;
    qint32 staffCount;
    quint8 opaque140[150];
};
static_assert(sizeof(NationRecord) == 290, "NationRecord size");
CORVANE_FIELD_AT(NationRecord, name, 4);
CORVANE_FIELD_AT(NationRecord, shortName, 56);
CORVANE_FIELD_AT(NationRecord, clubCount, 134);
CORVANE_FIELD_AT(NationRecord, staffCount, 136);
CORVANE_FIELD_AT(NationRecord, opaque140, 140);

struct __attribute__((packed)) CityRecord
{
    CityRecord();

    qint32 id;
    char name[27];
    qint32 nation;
    double latitude;
    double longitude;
    quint8 opaque51[5];
};
static_assert(sizeof(CityRecord) == 56, "CityRecord size");
CORVANE_FIELD_AT(CityRecord, name, 4);
CORVANE_FIELD_AT(CityRecord, nation, 31);
CORVANE_FIELD_AT(CityRecord, latitude, 35);
CORVANE_FIELD_AT(CityRecord, longitude, 43);
CORVANE_FIELD_AT(CityRecord, opaque51, 51);

// Used by club_comp.dat and nation_comp.dat.
struct __attribute__((packed)) ClubCompRecord
{
    ClubCompRecord();

    qint32 id;
    char name[89];
    qint32 opaqueRef93;
    quint8 opaque97[10];
};
static_assert(sizeof(ClubCompRecord) == 107, "ClubCompRecord size");
CORVANE_FIELD_AT(ClubCompRecord, name, 4);
CORVANE_FIELD_AT(ClubCompRecord, opaqueRef93, 93);
CORVANE_FIELD_AT(ClubCompRecord, opaque97, 97);

// Used by club_comp_history.dat and nation_comp_history.dat.
struct __attribute__((packed)) CompHistoryRecord
{
    CompHistoryRecord();

    qint32 opaque0;
    qint32 ref4;
    quint8 opaque8[2];
    qint32 refs10[4];
};
static_assert(sizeof(CompHistoryRecord) == 26, "CompHistoryRecord size");
CORVANE_FIELD_AT(CompHistoryRecord, refs10, 10);

struct __attribute__((packed)) ColourRecord
{
    quint8 bytes[58] = {};
};
static_assert(sizeof(ColourRecord) == 58, "ColourRecord size");

struct __attribute__((packed)) ContinentRecord
{
    quint8 bytes[198] = {};
};
static_assert(sizeof(ContinentRecord) == 198, "ContinentRecord size");

struct __attribute__((packed)) StadiumRecord
{
    quint8 bytes[78] = {};
};
static_assert(sizeof(StadiumRecord) == 78, "StadiumRecord size");

#undef CORVANE_FIELD_AT
