#pragma once

// libmdb's column type codes, as the reader program passes them on. Kept here
// so the viewer side need not include libmdb's headers.
namespace skyrell {
enum JetType : int {
    JetBoolean = 0x01,
    JetByte = 0x02,
    JetInteger = 0x03,
    JetLongInteger = 0x04,
    JetMoney = 0x05,
    JetSingle = 0x06,
    JetDouble = 0x07,
    JetDateTime = 0x08,
    JetBinary = 0x09,
    JetText = 0x0A,
    JetOle = 0x0B,
    JetMemo = 0x0C,
};
}
