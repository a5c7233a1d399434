/*
 * NmeaXmlInput adds sentence output to the NMEA input driver. The constructor loads the output
 * definition file and fills the manager's output rows from NextRow. SendOutputs sends one sentence
 * on every fourth call, restarts the list at most once per wall-clock second, and rotates sources
 * when more than two seconds have passed since the last rotation. The row setters change the
 * definitions under the instrument lock and then update the row.
 */
#include "NmeaXmlInput.h"

#include <filesystem>
#include <mutex>
#include <string>

#include "AtomicFile.h"
#include "Clock.h"
#include "DataFolder.h"
#include "InstrumentSystem.h"
#include "VariableAccess.h"

NmeaXmlInput::NmeaXmlInput(InstrumentSystem& manager, const std::string& fileName)
    : NmeaInput(manager) {
    for (int i = 0; i < InstrumentSystem::kOutputRows; ++i) {
        // Every row is cleared first, so rows beyond the defined pairs, or all rows when the file
        // fails to load, stay at -1.
        manager.Row(i).variable = -1;
        manager.Row(i).channel = -1;
    }
    m_output = std::make_unique<NmeaOutput>();
    if (!m_output->Load(DataFile(fileName))) {
        // Without definitions, every output method below does nothing.
        m_output.reset();
        return;
    }
    m_output->Rewind();
    int channel = 0, variable = 0;
    for (int i = 0; i < InstrumentSystem::kOutputRows && m_output->NextRow(channel, variable); ++i) {
        manager.Row(i).channel = channel;
        manager.Row(i).variable = variable;
    }
    // Rewound again so sending starts from the first sentence.
    m_output->Rewind();
}

void NmeaXmlInput::SendOutputs() {
    if (!m_output) return;
    m_pollCounter = (m_pollCounter + 1) % 4;
    if (m_pollCounter != 0) return;
    auto sentence = m_output->NextSentence(VariableValue);
    if (!sentence) {
        const int64_t now = WallSeconds();
        // Once the list ends, nothing more is sent until the wall-clock second changes.
        if (now <= m_lastRestart) return;
        m_lastRestart = now;
        m_output->Rewind();
        // Sources rotate only when more than two seconds have passed since the last rotation.
        if (now > m_lastRotation + 2) {
            m_lastRotation = now;
            m_output->AdvanceSources();
        }
        sentence = m_output->NextSentence(VariableValue);
        if (!sentence) return;
    }
    // Without a port, the sentence is still used up from the list but not sent.
    if (CommsChannel* port = m_manager.InstrumentPort()) port->WriteLine(sentence->c_str());
}

void NmeaXmlInput::SaveOutputs() {
    std::filesystem::path file;
    std::string why;
    {
        std::lock_guard<InstrumentLock> hold(m_manager.Lock());
        if (!m_output) return;
        file = m_output->Path();
        if (m_output->Save(&why)) return;
    }
    // Told once the lock is free: the instruments thread takes it at every step.
    TellCannotWrite(file, why);
}

void NmeaXmlInput::SetOutputVariable(int row, int variable) {
    if (row < 0 || row >= InstrumentSystem::kOutputRows) return;
    // The old variable and the channel are read before the edit; the row's channel is used as the
    // output number.
    const int oldVariable = m_manager.Row(row).variable;
    const int channel = m_manager.Row(row).channel;
    {
        std::lock_guard<InstrumentLock> hold(m_manager.Lock());
        if (m_output) m_output->ReplaceSource(oldVariable, variable, channel);
    }
    m_manager.Row(row).variable = variable;
}

void NmeaXmlInput::SetOutputChannel(int row, int channel) {
    if (row < 0 || row >= InstrumentSystem::kOutputRows) return;
    {
        std::lock_guard<InstrumentLock> hold(m_manager.Lock());
        if (m_output)
            m_output->MoveSource(m_manager.Row(row).variable, m_manager.Row(row).channel, channel);
    }
    // The row changes only after the definitions have been updated and the lock is released.
    m_manager.Row(row).channel = channel;
}

std::optional<std::string> NmeaXmlInput::OutputText(int number) const {
    return m_output ? m_output->OutputName(number) : std::nullopt;
}

int NmeaXmlInput::OutputTextLength(int number) const {
    return m_output ? m_output->OutputNameLength(number) : 0;
}
