/*
 * Tests of ApplicationRecord's forms. Encode joins the fields with commas for storage and writes
 * commas inside texts as "@|@|". WireForm puts "@@@@" before each field and leaves the texts as
 * they are. Decode reads the stored form back, and ForStorage cuts the card number down to its
 * last digits. Complete and LineBreaksValid decide whether a record may be sent.
 */
#include "ApplicationRecord.h"

#include <gtest/gtest.h>

namespace {

// Every field is filled except suffix and alternatePhone, which show up as empty slots in both
// forms. The commas in the address and password exercise the escaping.
ApplicationRecord Sample() {
    ApplicationRecord r;
    r.title = 3;
    r.firstName = "Ana";
    r.lastName = "Lopes";
    r.middleInitial = "M";
    r.billingAddress = "Quay 4, Marina\r\nLymington";
    r.cardType = 1;
    // A year of 9 is written as "09".
    r.expiryYear = 9;
    r.expiryMonth = 11;
    r.expiryDay = 30;
    r.cardNumber = "4111111111111111";
    r.primaryPhone = "+44 1590 000000";
    r.email = "ana@example.org";
    r.preferredUser = "ana";
    r.alternateUser = "alopes";
    r.password = "pw,1";
    return r;
}

TEST(ApplicationRecordTest, StoredFormEscapesCommasInTexts) {
    EXPECT_EQ("3,Ana,Lopes,M,,Quay 4@|@| Marina\r\nLymington,1,09,11,30,4111111111111111,"
              "+44 1590 000000,,ana@example.org,ana,alopes,pw@|@|1",
              Sample().Encode());
}

TEST(ApplicationRecordTest, WireFormCarriesCommasAndSeparators) {
    const std::string wire = Sample().WireForm();
    EXPECT_EQ("@@@@3@@@@Ana@@@@Lopes@@@@M@@@@@@@@Quay 4, Marina\r\nLymington@@@@1@@@@09@@@@11@@@@30"
              "@@@@4111111111111111@@@@+44 1590 000000@@@@@@@@ana@example.org@@@@ana@@@@alopes"
              "@@@@pw,1",
              wire);
    // An empty record's wire form still starts with the separator.
    EXPECT_EQ(0u, ApplicationRecord{}.WireForm().rfind("@@@@", 0));
}

TEST(ApplicationRecordTest, DecodeReadsBackWhatWasStored) {
    ApplicationRecord back;
    back.Decode(Sample().Encode());
    EXPECT_EQ(Sample().Encode(), back.Encode());
    EXPECT_EQ("Quay 4, Marina\r\nLymington", back.billingAddress);
    EXPECT_EQ("pw,1", back.password);
    EXPECT_EQ(9, back.expiryYear);

    ApplicationRecord partial;
    // Fields missing from a short input stay empty.
    partial.Decode("2,Jo");
    EXPECT_EQ(2, partial.title);
    EXPECT_EQ("Jo", partial.firstName);
    EXPECT_EQ("", partial.lastName);
}

TEST(ApplicationRecordTest, StorageKeepsOnlyTheCardsLastDigits) {
    EXPECT_EQ("1111", Sample().ForStorage().cardNumber);
    ApplicationRecord shortCard = Sample();
    // A number shorter than four digits is kept whole.
    shortCard.cardNumber = "123";
    EXPECT_EQ("123", shortCard.ForStorage().cardNumber);
}

TEST(ApplicationRecordTest, RequiredFields) {
    EXPECT_TRUE(Sample().Complete());
    // Each required field is emptied on its own, so every one of them is shown to be required.
    for (std::string ApplicationRecord::*field :
         {&ApplicationRecord::firstName, &ApplicationRecord::lastName,
          &ApplicationRecord::billingAddress, &ApplicationRecord::cardNumber,
          &ApplicationRecord::primaryPhone, &ApplicationRecord::email,
          &ApplicationRecord::preferredUser, &ApplicationRecord::alternateUser,
          &ApplicationRecord::password}) {
        ApplicationRecord r = Sample();
        r.*field = "";
        EXPECT_FALSE(r.Complete());
    }
    ApplicationRecord optional = Sample();
    // Blanking the three optional fields still leaves the record complete.
    optional.middleInitial = optional.suffix = optional.alternatePhone = "";
    EXPECT_TRUE(optional.Complete());
}

TEST(ApplicationRecordTest, LineBreaksOnlyAsAddressLines) {
    EXPECT_TRUE(Sample().LineBreaksValid());
    ApplicationRecord r = Sample();
    // A line break is allowed only inside the billing address and only as CRLF. In the email it
    // would start another line on the wire.
    r.email = "a@b\r\nregister x";
    EXPECT_FALSE(r.LineBreaksValid());
    r = Sample();
    r.billingAddress = "Quay 4\nLymington";  // a bare LF
    EXPECT_FALSE(r.LineBreaksValid());
}

}  // namespace
