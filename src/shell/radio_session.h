#pragma once
/// The radio session of a run: the link state the transfers share and every step around a
/// transfer, the same for the window and the tool. The radio jobs (shell/radio_job.h) call these
/// steps in their order; the port driver runs the transfer engine and the program shows the
/// dialogs, the progress and the messages.
///
/// - Before a full write, PrepareWrite encodes the document into the engine's image and hands it
///   the document's test data; FinishWrite gives the document back the test data as sent.
/// - After a full read, TakeRead keeps what the radio gave (image, identity, test data) at once,
///   and FinishRead (later: the window waits ReadOKTimer) decodes it into the document and names
///   it untitled. The document then holds the image exactly as the radio does: references the
///   feature screens would move (an empty current FM memory, a priority channel that skips
///   scans) stay as read, so that writing the document back changes nothing in the radio. The
///   optional-features screen puts them right when the user opens it.
/// - After an information read, FinishInfoRead decodes the information area.
/// - A transfer that did not succeed (cancelled by the user included) gives nothing to the
///   document: TakeRead is for a successful full read only, so a cancelled read leaves the
///   document and every stored file as they were; FinishWrite runs after a write whatever its
///   outcome. The caller says "partly written" when the result's partlyWritten is set.
/// - The sticky feature bits live here for the run; a radio's identity and every read merge into
///   them, and the caller stores them on exit.
///
/// Factory test mode, fixed for the session's life: the document's test data travel with it in
/// the companion ".ted" file of its data file (Attach marks the document so, and the session
/// registers the companion file handler the data files use), a full read takes the radio's test
/// data into the document and a full write sends the document's. The document's working copy
/// (model::Document::workingTestData) is the one the user edits; the link's copy
/// (LinkSession::factory.TestData) only carries it through a transfer.

#include <cstdint>
#include <optional>

#include "link/factory.h"
#include "link/images.h"
#include "link/memory_map.h"
#include "link/transfer.h"
#include "model/document.h"
#include "model/local_info.h"
#include "model/report.h"
#include "model/version_table.h"

namespace veloran::shell {

/// What a session starts with.
struct RadioSessionSetup {
    /// Factory test mode (the marker file in the program folder, decided at start-up).
    bool FactoryMode = false;
    /// The sticky feature bits stored by the last run (the settings record).
    link::StickyFeatureBits Sticky{};
    /// Decides which radio versions this program serves (IsSupportedPair with
    /// model::kProgramDataVersion).
    model::VersionTable Versions = model::BuiltInVersionTable();
};

class RadioSession {
  public:
    /// In factory test mode registers the companion file handler of the data files for as long
    /// as a factory-mode session exists.
    explicit RadioSession(RadioSessionSetup setup = {});
    ~RadioSession();
    RadioSession(const RadioSession&) = delete;
    RadioSession& operator=(const RadioSession&) = delete;

    /// The link state the transfer engine runs on (EchoOff, ProgPassword, test data, sticky
    /// bits); it lives as long as the session.
    link::LinkSession& Link() { return m_link; }
    const link::LinkSession& Link() const { return m_link; }
    bool FactoryMode() const { return m_link.Factory.FactoryMode; }
    const link::StickyFeatureBits& Sticky() const { return m_link.Sticky; }
    /// True once a radio has reported the DTMF feature (sticky byte 3, feature bit 0), in this
    /// run or an earlier one.
    bool OffersDtmf() const { return m_link.Sticky[3] != 0; }

    /// Makes doc a document of this session: in factory test mode its test data belong to it
    /// and are read from and written to its companion file. Call it before the document is
    /// loaded, so that the load reads the companion file.
    void Attach(model::Document& doc) const;

    /// What the radio match check of a transfer needs from doc (its model and band code).
    static link::DocumentFacts Facts(const model::Document& doc);

    /// Before a full write: the engine's image := the encoded working image of doc (FF where no
    /// field writes; CurModel and the band stored into the image's model information, as every
    /// write does; doc itself is not changed); in factory test mode the test data to send :=
    /// doc's working test data.
    void PrepareWrite(const model::Document& doc, link::Transfer& engine);
    /// After a full write, whatever its outcome: in factory test mode doc's working test data
    /// take the test data as the write left them (byte 15 is A5 once the test data were sent),
    /// so that the next save stores them. Nothing otherwise.
    void FinishWrite(model::Document& doc) const;

    /// At the end of a successful full read: keeps the engine's image, the identity the radio
    /// reported and (factory test mode) the test data read, for FinishRead. Call it before
    /// anything else may start a transfer.
    void TakeRead(const link::Transfer& engine);
    /// True between TakeRead and FinishRead.
    bool HasPendingRead() const { return m_read.has_value(); }
    /// Puts the read kept by TakeRead into doc: DecodeImage (model and band follow the image, or
    /// the radio's identity for a blank image, with message 9066 through reporter; the feature
    /// byte merges into the sticky bits), in factory test mode the test data read become doc's
    /// working test data, then doc is named "new.dat" and untitled (its saved image is not
    /// touched, so it counts as modified). Nothing else changes the image read. Returns false,
    /// changing nothing, when no read is kept.
    bool FinishRead(model::Document& doc, model::Reporter& reporter);

    /// After a successful information read: the text fields of info take the engine's
    /// information area (InfoBand, InfoModel and InfoVersion stay as they are).
    static void FinishInfoRead(const link::Transfer& engine, model::LocalInfo& info);

  private:
    struct PendingRead {
        link::MemImage Image{};
        std::optional<link::ReportedModelBand> Radio;
        link::TestDataBytes TestData{};
    };

    link::LinkSession m_link;
    std::optional<PendingRead> m_read;
};

}  // namespace veloran::shell
