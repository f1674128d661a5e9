// The spectrum's remote commands.
#include "remote/RemoteSpectrum.h"

#include "analysis/Spectrum.h"
#include "frontpanel/SpectrumModel.h"
#include "remote/ScpiFormat.h"

namespace kamre::remote {

namespace {

// The spectrum of the source a parameter names.
const Spectrum* spectrumOf(SpectrumModel& model, QByteArrayView source, ScpiError* error)
{
    const Converted<TraceId> t = traceParam(source);
    if (!t.ok()) {
        *error = t.error;
        return nullptr;
    }
    const Spectrum* s = model.spectrum(t.value);
    *error = s ? ScpiError::None : ScpiError::SettingsConflict;
    return s;
}

} // namespace

Converted<TraceId> traceParam(QByteArrayView p)
{
    const QByteArray word = p.toByteArray().toUpper();
    qsizetype digits = word.size();
    while (digits > 0 && word[digits - 1] >= '0' && word[digits - 1] <= '9') --digits;
    const QByteArray mnemonic = word.left(digits);
    const QByteArray number = word.mid(digits);
    const int n = number.isEmpty() ? 1 : (number.size() > 1 ? 0 : number.toInt());
    Converted<TraceId> out;
    if ((mnemonic == "CHAN" || mnemonic == "CHANNEL") && (n == 1 || n == 2))
        out.value = channelTrace(n);
    else if ((mnemonic == "REF" || mnemonic == "REFERENCE") && (n == 1 || n == 2))
        out.value = n == 1 ? TraceId::REF1 : TraceId::REF2;
    else if (mnemonic == "MATH" && number.isEmpty())
        out.value = TraceId::MATH;
    else
        out.error = ScpiError::IllegalParameterValue;
    return out;
}

ScpiError spectrumData(SpectrumModel& model, QByteArrayView source, QByteArray* answer)
{
    ScpiError e = ScpiError::None;
    const Spectrum* s = spectrumOf(model, source, &e);
    if (!s) return e;
    const std::vector<double>& levels = s->levelsDbv();
    *answer = formatFloatBlock(levels.data(), levels.size());
    return ScpiError::None;
}

ScpiError spectrumPeak(SpectrumModel& model, QByteArrayView source, QByteArray* answer)
{
    ScpiError e = ScpiError::None;
    const Spectrum* s = spectrumOf(model, source, &e);
    if (!s) return e;
    const SpectrumPeak p = s->peak();
    *answer = formatNR3(p.frequencyHz) + ',' + formatNR3(p.levelDbv);
    return ScpiError::None;
}

ScpiError spectrumWindow(SpectrumModel& model, bool query, QByteArrayView param, QByteArray* answer)
{
    if (query) {
        switch (model.window()) {
        case SpectrumWindow::Rectangular:
            *answer = "RECT";
            break;
        case SpectrumWindow::Hann:
            *answer = "HANN";
            break;
        case SpectrumWindow::FlatTop:
            *answer = "FLAT";
            break;
        }
        return ScpiError::None;
    }
    const Converted<int> i = toChoice(param, {"RECTangular", "HANN", "FLATtop"});
    if (!i.ok()) return i.error;
    constexpr SpectrumWindow kChoices[] = {SpectrumWindow::Rectangular, SpectrumWindow::Hann,
                                           SpectrumWindow::FlatTop};
    model.setWindow(kChoices[i.value]);
    return ScpiError::None;
}

} // namespace kamre::remote
