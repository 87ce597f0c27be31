#include "database/Records.h"

#include <cstring>

// Every constructor first clears the whole record so that the bytes the program does not
// interpret start as zero in records it creates; the file read overwrites them for the rest.

StaffRecord::StaffRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    id = -1; // given by whoever appends it to the staff table
    firstName = -1;
    secondName = -1;
    commonName = -1;
    nation = -1;
    secondNation = -1;
    nationalClub = -1;
    nationalClubJob = -1;
    club = -1;
    setClubJob(11);
    reputationAmount = 100;
    setOpaque94(1);
    setClassification(2);
    opaque96 = -1;
    playerData = -1;
    linkData = -1;
    opaqueRef105 = -1;
}

void StaffRecord::setClubJob(int job)
{
    if (job >= 0 && job <= 17)
        clubJob = qint8(job);
}

void StaffRecord::setClassification(int value)
{
    if (value >= 0 && value <= 6)
        classification = quint8(value);
}

void StaffRecord::setOpaque94(int value)
{
    if (value >= 0 && value <= 8)
        opaque94 = quint8(value);
}

PlayerRecord::PlayerRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    id = -1; // given by whoever appends it to the player table
    homeReputation = 1;
    currentReputation = 1;
    worldReputation = 1;
    goalkeeper = sweeper = defender = defensiveMidfielder = 1;
    midfielder = attackingMidfielder = striker = wingBack = 1;
}

void PlayerRecord::setSquadNumber(int number)
{
    squadNumber = (number >= 1 && number <= 50) ? qint8(number) : qint8(0);
}

StaffAttributeRecord::StaffAttributeRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
}

StaffLinkRecord::StaffLinkRecord()
{
    id = -1; // given by whoever appends it to the link table
    std::memset(static_cast<void *>(links), 0xFF, sizeof(links)); // every link -1
}

OfficialRecord::OfficialRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    firstName = -1;
    secondName = -1;
    nation = -1;
}

NameRecord::NameRecord()
{
    std::memset(static_cast<NameRecordData *>(this), 0, sizeof(NameRecordData));
    nation = -1;
}

StaffHistoryRecord::StaffHistoryRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    ref4 = -1;
    ref10 = -1;
}

StaffCompHistoryRecord::StaffCompHistoryRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    for (int i = 0; i < 3; ++i)
        refs10[i] = refs26[i] = refs42[i] = -1;
}

ClubRecord::ClubRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    nation = -1;
    division = -1;
    opaqueRef91 = -1;
    reserveDivision = -1;
    std::memset(static_cast<void *>(otherRefs), 0xFF, sizeof(otherRefs));
    // The 71 roster slots lie back to back from jobSlot1 to the end of jobSlots10; all bytes
    // 0xFF make every slot -1.
    std::memset(reinterpret_cast<char *>(this) + offsetof(ClubRecord, jobSlot1), 0xFF,
                offsetof(ClubRecord, opaque475) - offsetof(ClubRecord, jobSlot1));
}

NationRecord::NationRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
}

CityRecord::CityRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    nation = -1;
}

ClubCompRecord::ClubCompRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    opaqueRef93 = -1;
}

CompHistoryRecord::CompHistoryRecord()
{
    std::memset(static_cast<void *>(this), 0, sizeof(*this));
    ref4 = -1;
    std::memset(static_cast<void *>(refs10), 0xFF, sizeof(refs10));
}
