#pragma once
// The account application of the weather-file service: 17 fields, kept as one text of
// comma-separated fields (a "," inside a text field written "@|@|"), and sent to the service in
// its wire form: every field separator "@@@@", the commas of the texts themselves, and "@@@@"
// in front.
//
//  #  field                          #  field
//  1  title index (0 Mr. .. 4 Other) 10 card expiry day (two digits)
//  2  first name                     11 card number (kept: at most its last 4 digits)
//  3  last name                      12 primary contact phone
//  4  middle initial                 13 alternate contact phone
//  5  suffix                         14 e-mail address
//  6  billing address (CR LF lines)  15 preferred account user name
//  7  card type (0 Visa, 1 Master)   16 alternate account user name
//  8  card expiry year (two digits)  17 account password
//  9  card expiry month (two digits)

#include <string>

struct ApplicationRecord {
    int title = 0;
    std::string firstName, lastName, middleInitial, suffix;
    std::string billingAddress;
    int cardType = 0;
    int expiryYear = 0, expiryMonth = 1, expiryDay = 1;  ///< year 0..99
    std::string cardNumber;  ///< at most 16 characters
    std::string primaryPhone, alternatePhone, email;
    std::string preferredUser, alternateUser, password;

    /// The stored text of the record ("%d,%s,...", date as "%02d,%02d,%02d").
    std::string Encode() const;
    /// Fills the record from a stored text, field by field in table order; fields that are
    /// missing stay as they are; numeric fields take the number their text starts with.
    void Decode(const std::string& stored);
    /// The wire form of the record (see above).
    std::string WireForm() const;
    /// The record as it may be kept: the card number reduced to its last 4 digits.
    ApplicationRecord ForStorage() const;
    /// Every required field has a value: first and last name, billing address, card number,
    /// primary phone, e-mail, both user names and the password.
    bool Complete() const;
    /// No field except the billing address holds a CR or LF, and the address only as CR LF.
    bool LineBreaksValid() const;
};

/// The wire form of a stored record text: "," -> "@@@@", then "@|@|" -> ",", "@@@@" in front.
std::string WireFormOf(const std::string& stored);
