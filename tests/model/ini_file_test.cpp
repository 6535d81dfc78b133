// The INI reader and writer: one key changes, every other line stays as it was.

#include "model/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/test_files.h"

namespace veloran::model {
namespace {

using testfiles::ReadText;
using testfiles::ScratchDir;
using testfiles::WriteText;

// Keys before the first section header belong to no section, so even an empty section name cannot
// reach "top". Lines starting with ';' or '#' and lines without '=' hold no key. Section and key
// names match in any letter case, and spaces around both key and value are trimmed, so "  comPort
// =  3  " reads as "3".
TEST(IniText, ReadsKeysBySectionIgnoringCaseAndBlanks) {
    // The input mixes "\n" and "\r\n" line endings, so values must come back without a trailing
    // carriage return.
    const IniText ini = IniText::Parse(
        "top=1\n; comment=2\n[Language]\r\n  comPort =  3  \r\n#x=9\r\nnovalue\r\n"
        "comport=4\r\n[Other]\r\nkey=5\r\n");
    EXPECT_EQ(ini.Get("language", "COMPORT"), "3");  // first occurrence wins
    EXPECT_EQ(ini.GetInt("LANGUAGE", "comPort"), 3);
    EXPECT_EQ(ini.Get("other", "key"), "5");
    EXPECT_FALSE(ini.Get("language", "key"));
    // "#x=9" sits inside [Language] but is a comment line, so no key "x" exists there.
    EXPECT_FALSE(ini.Get("language", "x"));
    EXPECT_FALSE(ini.Get("language", "; comment"));
    EXPECT_FALSE(ini.Get("missing", "key"));
    EXPECT_FALSE(ini.Get("", "top"));
}

// Only digits with an optional sign are accepted, after trimming: "1x" and an empty value fail.
// "99999999999" has 11 digits, which is out of range and gives no value rather than a wrapped
// number.
TEST(IniText, GetIntRejectsWhatIsNoNumber) {
    const IniText ini = IniText::Parse("[s]\na=12\nb=-3\nc=+4\nd=\ne=1x\nf=99999999999\ng= 7 \n");
    EXPECT_EQ(ini.GetInt("s", "a"), 12);
    EXPECT_EQ(ini.GetInt("s", "b"), -3);
    EXPECT_EQ(ini.GetInt("s", "c"), 4);
    EXPECT_FALSE(ini.GetInt("s", "d"));
    EXPECT_FALSE(ini.GetInt("s", "e"));
    EXPECT_FALSE(ini.GetInt("s", "f"));
    EXPECT_EQ(ini.GetInt("s", "g"), 7);
}

// Each case first checks that parsing and printing an untouched file reproduces it byte for byte,
// then that Set changes only what the case names.
TEST(IniText, SettingAKeyKeepsEveryOtherLine) {
    struct Case {
        const char* Name;
        std::string Before;
        std::string Section, Key, Value;
        std::string After;
    };
    // Cases in order: a value replaced in place keeps the spelling and spacing before '=' but not
    // the old spacing after it; a new key goes after the section's last key; a new section is
    // appended with the file's own line ending, after adding a missing final line break; an empty
    // file uses "\n"; an empty section still takes the key; a value is cut at its first line
    // break, so it cannot open "[evil]".
    const Case cases[] = {
        {"value replaced in place, spelling and spacing before = kept",
         "; shared by all versions\r\n[language]\r\nIsFirstRun=1\r\n  ComPort = 1\r\nX=y\r\n",
         "LANGUAGE", "comPort", "3",
         "; shared by all versions\r\n[language]\r\nIsFirstRun=1\r\n  ComPort =3\r\nX=y\r\n"},
        {"new key after the section's last key, before blank lines and the next section",
         "[language]\ncomPort=1\n\n; next\n[Other]\na=b\n", "language", "CurrentLanguage", "2",
         "[language]\ncomPort=1\nCurrentLanguage=2\n\n; next\n[Other]\na=b\n"},
        {"new section at the end, file's line ending used", "a=1\r\n[s]\r\nb=2", "new", "k", "v",
         "a=1\r\n[s]\r\nb=2\r\n[new]\r\nk=v\r\n"},
        {"empty file", "", "language", "AreaNo", "5", "[language]\nAreaNo=5\n"},
        {"empty section", "[language]\n[b]\n", "language", "k", "1", "[language]\nk=1\n[b]\n"},
        {"line break in a value is cut", "[s]\n", "s", "k", "1\n[evil]\nx=2", "[s]\nk=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        IniText ini = IniText::Parse(c.Before);
        EXPECT_EQ(ini.ToString(), c.Before);
        ini.Set(c.Section, c.Key, c.Value);
        EXPECT_EQ(ini.ToString(), c.After);
    }
}

// Each WriteIniValue call rewrites the whole file, so the second write must keep the first write's
// change, the comment and the unknown key.
TEST(IniFile, WriteValueReplacesTheFileKeepingComments) {
    ScratchDir dir;
    const auto path = dir / "language" / "mysetup.ini";
    WriteText(path, "; keep me\n[language]\nIsFirstRun=1\nUnknownKey=abc\n");
    ASSERT_TRUE(WriteIniValue(path, "language", "IsFirstRun", "0"));
    ASSERT_TRUE(WriteIniValue(path, "language", "CurrentLanguage", "2"));
    EXPECT_EQ(ReadText(path),
              "; keep me\n[language]\nIsFirstRun=0\nUnknownKey=abc\nCurrentLanguage=2\n");
    EXPECT_EQ(ReadIniValue(path, "language", "currentlanguage"), "2");
    EXPECT_FALSE(ReadIniValue(dir / "missing.ini", "language", "x"));
    // The folder "no" does not exist, so the write fails and returns false rather than creating
    // it.
    EXPECT_FALSE(WriteIniValue(dir / "no" / "folder.ini", "a", "b", "c"));
}

TEST(IniFile, WhatIsNoRegularFileReadsAsMissingWithoutThrowing) {
    // A folder (or a FIFO, which would block) where a settings file should be.
    ScratchDir dir;
    std::filesystem::create_directories(dir / "folder.ini");
    EXPECT_FALSE(ReadTextFile(dir / "folder.ini"));
    EXPECT_FALSE(ReadIniValue(dir / "folder.ini", "language", "x"));
    EXPECT_FALSE(WriteIniValue(dir / "folder.ini", "language", "x", "1"));
    // Opening a FIFO for reading blocks until a writer appears, so this check would hang if the
    // pipe were opened like a regular file.
    ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    EXPECT_FALSE(ReadTextFile(dir / "pipe.ini"));
}

}  // namespace
}  // namespace veloran::model
