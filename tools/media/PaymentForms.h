#pragma once

class MediaCanvas;

enum class PaymentForm { Domestic, Sepa };

// A credit transfer form in the bottom third of an A4 page, the way it is
// printed on perforated letter paper: the payer's receipt on the left (61 mm),
// the transfer form on the right (149 mm), each field a row of character
// cells. The preview lays it under the letter's last page, so it is opaque in
// the bottom third and leaves the rest of the page transparent. The domestic
// form asks for account number and bank code and is red; the SEPA form asks
// for IBAN and BIC and is blue.
void drawPaymentForm(MediaCanvas& canvas, PaymentForm form);
