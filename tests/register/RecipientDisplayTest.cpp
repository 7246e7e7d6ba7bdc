/*
 * Checks how a recipient address is prepared for display, without a database. shortenedRecipient
 * removes a sender line printed above the address, and RegisterRow::setRecipient splits a text
 * into a fixed number of lines while also keeping all of it joined. The two are tested apart from
 * each other, on plain strings.
 */
#include "client/register/RecipientDisplay.h"
#include "client/register/RegisterRow.h"

#include "QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(RecipientDisplayTest, DropsEverythingUpToTheFirstOfTwoPostalTownLines) {
    // A line counts as a town line when a five-digit code is followed by a town. With two such
    // lines, the text through the first one goes: "Muster GmbH\nWeg 1, 12345 Berlin" disappears as
    // a whole. With three, the second stays. A leading "3 Sendungen: " survives the cut, and the
    // line break after the dropped part goes with it, be it \n or \r\n.
    const struct {
        const char* recipient;
        const char* shown;
    } cases[] = {
        {"Max Muster\nHauptstr. 1\n12345 Berlin", "Max Muster\nHauptstr. 1\n12345 Berlin"},
        {"Muster GmbH · Weg 1 · 12345 Berlin\nMax Muster\nHauptstr. 1\n54321 Köln",
         "Max Muster\nHauptstr. 1\n54321 Köln"},
        {"Muster GmbH\nWeg 1, 12345 Berlin\nMax Muster\n54321 Köln", "Max Muster\n54321 Köln"},
        {"A · 11111 Aachen\nB · 22222 Bonn\nMax Muster\n33333 Celle", "B · 22222 Bonn\nMax Muster\n33333 Celle"},
        {"Absender · 12345 Berlin\r\nMax Muster\r\n54321 Köln", "Max Muster\r\n54321 Köln"},
        {"3 Sendungen: Absender · 12345 Berlin\nMax Muster\n54321 Köln", "3 Sendungen: Max Muster\n54321 Köln"},
        {"3 Sendungen: Max Muster\nHauptstr. 1\n12345 Berlin", "3 Sendungen: Max Muster\nHauptstr. 1\n12345 Berlin"},
        // Both postal codes on one line: no sender line.
        {"Max Muster 12345 Berlin 54321 Köln\nHauptstr. 1", "Max Muster 12345 Berlin 54321 Köln\nHauptstr. 1"},
        // A town must begin with a letter.
        {"Absender 12345 12\nMax Muster\n54321 Köln", "Absender 12345 12\nMax Muster\n54321 Köln"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortenedRecipient(QString::fromUtf8(c.recipient)), QString::fromUtf8(c.shown)) << c.recipient;
}

TEST(RecipientDisplayTest, RowKeepsSixLinesAndTheWholeTextJoined) {
    // \r\n, \r and \n each end one line, and an empty line keeps its slot. The seventh line has no
    // slot of its own but still appears in the joined text.
    const struct {
        const char* recipient;
        QStringList lines;  // lines 1 to 6
        const char* text;
    } cases[] = {
        {"Max Muster\nHauptstr. 1\n12345 Berlin",
         {"Max Muster", "Hauptstr. 1", "12345 Berlin", "", "", ""},
         "Max Muster * Hauptstr. 1 * 12345 Berlin"},
        {"A\r\nB\rC\nD", {"A", "B", "C", "D", "", ""}, "A * B * C * D"},
        {"1\n2\n3\n4\n5\n6\n7", {"1", "2", "3", "4", "5", "6"}, "1 * 2 * 3 * 4 * 5 * 6 * 7"},
        {"A\n\nC", {"A", "", "C", "", "", ""}, "A *  * C"},
        {"", {"", "", "", "", "", ""}, ""},
    };
    for (const auto& c : cases) {
        RegisterRow row;
        row.setRecipient(QString::fromUtf8(c.recipient));
        QStringList lines;
        // Lines are numbered from 1. Comparing with lists of six also pins recipientLineCount to
        // six.
        for (int line = 1; line <= RegisterRow::recipientLineCount; ++line) lines << row.recipientLine(line).toString();
        EXPECT_EQ(lines, c.lines) << c.recipient;
        EXPECT_EQ(row.recipientText, QString::fromUtf8(c.text)) << c.recipient;
    }
}

}  // namespace
