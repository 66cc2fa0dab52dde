// Small ARTICLES.DAT files made by the tests, and a key script that reads the magazine the way a
// person does: one key at a time, each after the screen before it has settled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

struct FixtureRecord {
    std::string Title;
    std::string Author;
    uint8_t Category;
    std::vector<uint8_t> Body;
};

// Rows of 160 bytes whose first cells read "<tag> row N", in attribute 07h.
std::vector<uint8_t> BodyRows(const std::string& tag, int rows);

// Writes the records' index, then their bodies, to ARTICLES.DAT in the current directory.
void WriteIssue(const std::vector<FixtureRecord>& records);

// Runs each test in a fresh empty directory on a fresh headless machine.
class InIssueDirectory {
public:
    InIssueDirectory();
    ~InIssueDirectory();

private:
    std::filesystem::path Previous;
    std::filesystem::path Directory;
};

// Keys go in one by one, far enough apart for every fade between them to finish; a check can
// run just before the next key, once the screen has settled.
class Reader {
public:
    static constexpr uint64_t Gap = 300;
    Reader& Key(headless::Key key);
    Reader& Hold(headless::Key key, uint64_t frames);
    Reader& Then(std::function<void()> check);
    uint64_t Frame() const { return Next; }

private:
    uint64_t Next = Gap;
};

// True when the cells from (x, y) hold text in the attribute.
bool Shows(int x, int y, const std::string& text, uint8_t attribute);
bool PaletteIsSaved();
bool PaletteIsBlack();
