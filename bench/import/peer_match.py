#!/usr/bin/env python3
"""What a user would script instead of the importer's matching: read the transfer spreadsheet
with pandas and resolve every row against key tables exported from the same database, on the same
keys (name + birth date, falling back to name + birth year; club short names; nation names).

usage: peer_match.py TRANSFERS STAFF_CSV CLUBS_CSV NATIONS_CSV
Prints the elapsed seconds of reading plus matching, and the counts."""

import sys
import time

import pandas as pd


def read(path):
    # Corvane writes Latin-1 while every character fits, otherwise UTF-8 with a byte-order mark.
    with open(path, "rb") as f:
        encoding = "utf-8-sig" if f.read(3) == b"\xef\xbb\xbf" else "latin-1"
    return pd.read_csv(path, sep=",", dtype=str, keep_default_na=False,
                       encoding=encoding, engine="c")


def date_key(s):
    s = s.str.replace("/", ".", regex=False).str.replace("\\", ".", regex=False)
    parts = s.str.split(".", expand=True, n=2)
    long_enough = s.str.len() >= 8
    if parts.shape[1] == 3:
        padded = parts[0].str.zfill(2) + "." + parts[1].str.zfill(2) + "." + parts[2]
        return s.where(~long_enough | parts[2].isna(), padded)
    return s


def main():
    transfers_path, staff_path, clubs_path, nations_path = sys.argv[1:5]
    start = time.perf_counter()
    cpu_start = time.process_time()
    sheet = read(transfers_path)
    staff = read(staff_path)
    clubs = read(clubs_path)
    nations = read(nations_path)

    first, second, common = (sheet.iloc[:, i].str.lower() for i in range(3))
    name = common.where(common != "", first + " " + second)
    dob = sheet.iloc[:, 3]

    s_name_fs = staff["first"].str.lower() + " " + staff["second"].str.lower()
    s_common = staff["common"].str.lower()
    by_date = pd.concat([
        pd.DataFrame({"key": s_common + " " + staff["dob"], "id": staff["id"]})[staff["common"] != ""],
        pd.DataFrame({"key": s_name_fs + " " + staff["dob"], "id": staff["id"]}),
    ]).drop_duplicates("key", keep="last")
    year = staff["year"].where(staff["year"].astype(int) > 1900, "1900")
    by_year = pd.concat([
        pd.DataFrame({"key": s_common + " " + year, "id": staff["id"]})[staff["common"] != ""],
        pd.DataFrame({"key": s_name_fs + " " + year, "id": staff["id"]}),
    ]).drop_duplicates("key", keep="last")

    rows = pd.DataFrame({"date_key": name + " " + date_key(dob), "year_key": name + " " + dob.str[-4:]})
    rows = rows.merge(by_date.rename(columns={"key": "date_key", "id": "date_id"}), on="date_key", how="left")
    rows = rows.merge(by_year.rename(columns={"key": "year_key", "id": "year_id"}), on="year_key", how="left")
    staff_id = rows["date_id"].fillna(rows["year_id"])

    club_ids = pd.concat([
        pd.DataFrame({"key": clubs["long"].str.lower(), "id": clubs["id"]}),
        pd.DataFrame({"key": clubs["short"].str.lower(), "id": clubs["id"]}),
        pd.DataFrame({"key": ["-", "_none", "_fa", "_free", "_free_agent", "_free_transfer"], "id": "-1"}),
    ]).drop_duplicates("key", keep="last").set_index("key")["id"]
    nation_ids = pd.concat([
        pd.DataFrame({"key": nations["name"].str.lower(), "id": nations["id"]}),
        pd.DataFrame({"key": ["", "-", "_none"], "id": "-1"}),
    ]).drop_duplicates("key", keep="last").set_index("key")["id"]

    club = sheet.iloc[:, 9].str.lower().map(club_ids)
    loan = sheet.iloc[:, 10].str.lower().map(club_ids)
    nation1 = sheet.iloc[:, 4].str.lower().map(nation_ids)
    nation2 = sheet.iloc[:, 5].str.lower().map(nation_ids)
    errored = ((club.isna() & (sheet.iloc[:, 9] != "")) | (loan.isna() & (sheet.iloc[:, 10] != ""))
               | nation1.isna() | nation2.isna())
    elapsed = time.perf_counter() - start
    cpu = time.process_time() - cpu_start

    print(f"rows {len(sheet)}")
    print(f"matched {int(staff_id.notna().sum())}, new {int(staff_id.isna().sum())}, errored {int(errored.sum())}")
    print(f"read+match ms {elapsed * 1000:.0f} (cpu {cpu * 1000:.0f})")


if __name__ == "__main__":
    main()
