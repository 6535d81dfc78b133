#pragma once
/// A simulated radio: the radio's side of the programming protocol, answered from byte images,
/// with the faults a real radio and cable can show. Used by the tests, the fuzz target, the
/// benchmarks and the tool's simulator.
///
/// Feed it the bytes the program sent (`Receive`); it returns the bytes to deliver back, each with
/// a delay in milliseconds after the moment they were sent, for a virtual (or real) clock. The
/// radio keeps no clock of its own.
///
/// Radio addresses: 0x0000-0x12FF `mem`, 0x1400-0x15FF `info`, 0x1FF0-0x1FFF `testData`; every
/// other address reads as FF and ignores writes. The password is bytes 0x142C-0x142F of `info`.
/// An echoing cable returns every request in front of its reply, in the same delivery (as the
/// program's read-all after the receive event sees them); with no reply the echo comes alone.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/factory.h"
#include "link/images.h"
#include "model/radio_data.h"

namespace veloran::link {

/// What the radio says about itself in its identity frame.
struct SimIdentity {
    std::string Model{"ZT515"};  ///< up to 7 characters, padded with 00
    std::uint8_t BandCode = 0;
    std::string Version{model::kProgramDataVersion};  ///< up to 4 characters, padded with 00
    std::uint8_t FeatureByte = 0;
    std::uint8_t Spare = 0;  ///< the byte the program does not examine
};

/// Faults of the radio and cable. With `on = Write` (and `address` for one block) they give the
/// write faults: `Slow` a late acknowledge (the block is stored at once, the 06 comes `delayMs`
/// late), `Silent` a block that never gets through, `RepeatRequest` a block the radio keeps
/// asking for again; `times = -1` makes a fault hit every try, or every write without `address`.
enum class SimFault {
    Silent,         ///< no reply (the request is not carried out: a written block is not stored)
    WrongChecksum,  ///< a data-frame reply with a wrong checksum
    WrongAddress,   ///< a data-frame reply for the next block's address
    JunkBefore,     ///< junk bytes in front of the reply
    Split,          ///< the reply arrives in `pieces` deliveries, `gapMs` apart
    RepeatRequest,  ///< a written data frame is answered with 0A (and not stored)
    Slow,           ///< the reply comes `delayMs` later than usual (the request is carried out)
    HangUp,         ///< the radio (and cable) fall silent for good, this request included
    /// Writes only: the radio stores the block, acknowledges it, then changes the byte at
    /// `address` (a byte address inside the block; without it the block's first byte) by
    /// flipping its lowest bit, as a failing memory cell would.
    Flip,
};

/// The kind of request a fault rule applies to.
enum class SimRequest { Any, Enter, Identify, Read, Write, Leave };

struct SimFaultRule {
    SimFault Fault = SimFault::Silent;
    SimRequest On = SimRequest::Any;
    std::optional<std::uint16_t>
        Address{};      ///< Read/Write only: the block address (Flip: a byte's)
    int Times = 1;      ///< how many matching requests it hits; < 0: all
    int Skip = 0;       ///< matching requests passed over before it hits
    int DelayMs = 500;  ///< Slow
    int Pieces = 3;     ///< Split
    int GapMs = 4;      ///< Split
    std::vector<std::uint8_t> Junk{0x00, 0xFF, 0x5A};  ///< JunkBefore
};

struct Delivery {
    int DelayMs = 0;
    std::vector<std::uint8_t> Bytes;
};

class SimRadio {
  public:
    SimRadio();

    SimIdentity Identity;
    MemImage Mem{};
    InfoImage Info{};
    TestDataBytes TestData{};
    bool EchoingCable = false;
    /// The echo arrives in a delivery of its own, before the reply (a port that reports bytes as
    /// soon as they come).
    bool EchoApart = false;
    int TurnaroundMs = 5;  ///< the radio's thinking time before the reply starts

    /// Stores a password of up to 4 characters at 0x142C-0x142F, padded with FF; empty: none.
    void SetPassword(std::string_view password);
    void AddFault(const SimFaultRule& rule) { m_faults.push_back(rule); }
    void ClearFaults() { m_faults.clear(); }

    /// The bytes the program sent; returns what comes back, in order of delivery.
    std::vector<Delivery> Receive(std::span<const std::uint8_t> fromProgram);

    bool InProgrammingMode() const { return m_programming; }
    bool HungUp() const { return m_hungUp; }
    int EntryCount() const { return m_entries; }
    int ReadCount() const { return m_reads; }
    int WriteCount() const { return m_writes; }
    int LeaveCount() const { return m_leaves; }

    /// Byte at a radio address (FF outside the three areas).
    std::uint8_t ReadAddress(int address) const;
    void WriteAddress(int address, std::uint8_t value);

    /// Milliseconds a run of bytes takes on the wire at 9600 baud (10 bits a byte), rounded up.
    static int WireTimeMs(std::size_t byteCount);

  private:
    struct Reply {
        std::vector<std::uint8_t> Bytes;
        bool Silent = false;
        int ExtraDelayMs = 0;
        int Pieces = 1;
        int GapMs = 0;
    };

    const SimFaultRule* TakeFault(SimRequest request, std::optional<std::uint16_t> address);
    void ApplyFault(const SimFaultRule* rule, Reply& reply, bool dataFrameReply,
                    std::uint16_t address);
    std::vector<std::uint8_t> IdentityFrame() const;
    std::vector<std::uint8_t> ReadBlock(std::uint16_t address, std::uint8_t length) const;
    /// Takes one command from the front of m_in; false when more bytes are needed.
    bool TakeCommand(std::vector<Reply>& replies);

    std::vector<SimFaultRule> m_faults;
    std::vector<std::uint8_t> m_in;
    bool m_programming = false;
    bool m_hungUp = false;
    int m_entries = 0;
    int m_reads = 0;
    int m_writes = 0;
    int m_leaves = 0;
};

}  // namespace veloran::link
