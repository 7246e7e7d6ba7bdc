#pragma once

#include "client/base/Localisation.h"
#include "client/register/RegisterLoad.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/AddToDb.h"

#include "QtPrinters.h"
#include "WidgetTestApplication.h"
#include "store/MailingStoreFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// A current main.db with the shipped German texts, and mailings stored the way
// letter splitting stores them.
class RegisterTest : public MailingStoreTest {
protected:
    RegisterTest() {
        Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv");
        Localisation::setLanguage("de");
    }

    // An inland black-and-white one-sided letter, stored now.
    static NewMailing letter(const QString& recipient = "Max Muster\nHauptstr. 1\n12345 Berlin", int pages = 1) {
        NewMailing mailing;
        mailing.recipient = recipient;
        mailing.pageCount = pages;
        mailing.pdf = "%PDF-1.4";
        mailing.options.region = 1;
        mailing.paperName = "Ohne";
        return mailing;
    }

    qint64 add(const NewMailing& mailing) {
        const qint64 id = AddToDb(db, mailing, settings.latestProcessingDate, showNotice);
        EXPECT_GT(id, 0);
        return id;
    }

    // Sets a column of a mailing; the column name is the test's own constant.
    void set(qint64 id, const QString& column, const QVariant& value) {
        db.addIntegerParameter(":Id", id);
        if (value.isNull())
            db.addNullParameter(":Value");
        else
            db.addTextParameter(":Value", value.toString());
        db.execute("UPDATE Mailings SET " + column + " = :Value WHERE Id = :Id");
    }

    // Makes the letters one collection, the first one its head.
    void combine(const QList<qint64>& ids) {
        for (int index = 0; index < ids.size(); ++index) {
            db.addIntegerParameter(":Head", ids.first());
            db.addIntegerParameter(":Index", index + 1);
            db.addIntegerParameter(":Id", ids[index]);
            db.execute("UPDATE Mailings SET Collection = :Head, CollectionIndex = :Index WHERE Id = :Id");
        }
    }

    qint64 addPaper(const QString& name) {
        db.addTextParameter(":Name", name);
        db.execute("INSERT INTO Paper(Name) VALUES (:Name)");
        return db.lastInsertId();
    }

    RegisterRows load(RegisterPage page = RegisterPage::ReadyToSend, const RegisterSearch& search = {}) {
        return loadRegisterRows(db, {page, search}, settings);
    }

    static QList<qint32> ids(const RegisterRows& rows) {
        QList<qint32> result;
        for (const RegisterRow& row : rows) result << row.id;
        return result;
    }

    ServiceSettingsValues settings;
};
