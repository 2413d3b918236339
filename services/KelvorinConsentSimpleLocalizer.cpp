/*
 * Translates the text component on its own object when that object is enabled. OnEnable asks Find
 * for the message in the device's language, Find looks it up in the table built by
 * localizations(), and the result goes to the label, passing through UpperOutsideTags first if
 * capitals are wanted. A miss on the way, be it the language, the message or the label, ends
 * without a change. The table is the only shared state and stays constant once built.
 */
#include "services/KelvorinConsentSimpleLocalizer.h"

#include "engine/ui/Text.h"
#include "foundation/TextCase.h"

namespace Kelvorin {

using Common::SystemLanguage;

// Each set holds its strings in the order of the MessageCode values: Allow is 3, so the fourth
// string is the one for allowing. A new message needs a new code, a larger messageCount and a
// string at the same position in each set. The map is built on the first call and then shared. Its
// entries point to string literals, which live as long as the program, so callers may keep the
// pointers and must not free them.
const std::map<SystemLanguage, KelvorinConsentSimpleLocalizer::Texts>&
KelvorinConsentSimpleLocalizer::localizations() {
  // Neighbouring literals without a comma join into one string, which is how the long messages are
  // split over lines. Leaving out a comma between two messages merges them, moves the later ones
  // down a position and leaves the last entry null, and it still compiles.
  static const std::map<SystemLanguage, Texts> sets = {
      {SystemLanguage::Russian,
       {"Согласие и конфиденциальность",
        "Чтобы видеть в этой игре персонализированную рекламу, разрешите нашим партнёрам собирать данные о "
        "вашем "
        "устройстве.",
        "Ознакомьтесь с <color=#3284FF>политикой конфиденциальности</color>, чтобы узнать, кто наши "
        "рекламные "
        "партнёры и какие данные они собирают.",
        "Разрешить", "Запретить", "Нажмите «Запретить»", "Политика конфиденциальности",
        "Пожалуйста, прочитайте и примите нашу <color=#3284FF>политику конфиденциальности</color>.",
        "Принять"}},
      {SystemLanguage::French,
       {"Consentement et confidentialité",
        "Pour voir des publicités personnalisées dans ce jeu, autorisez nos partenaires à collecter des "
        "données sur "
        "votre appareil.",
        "Consultez notre <color=#3284FF>politique de confidentialité</color> pour savoir qui sont nos "
        "partenaires "
        "publicitaires et quelles données ils collectent.",
        "Autoriser", "Refuser", "Touchez pour refuser", "Politique de confidentialité",
        "Veuillez lire et accepter notre <color=#3284FF>politique de confidentialité</color>.", "Accepter"}},
      {SystemLanguage::Polish,
       {"Zgoda i prywatność",
        "Aby widzieć w tej grze spersonalizowane reklamy, pozwól naszym partnerom zbierać dane o Twoim "
        "urządzeniu.",
        "Zapoznaj się z <color=#3284FF>polityką prywatności</color>, aby dowiedzieć się, kim są nasi "
        "partnerzy "
        "reklamowi i jakie dane zbierają.",
        "Zezwól", "Odmów", "Dotknij, aby odmówić", "Polityka prywatności",
        "Przeczytaj i zaakceptuj naszą <color=#3284FF>politykę prywatności</color>.", "Akceptuj"}},
      {SystemLanguage::German,
       {"Zustimmung und Datenschutz",
        "Wenn Sie in diesem Spiel personalisierte Werbung sehen möchten, treten Sie unsere Partner, um Daten "
        "zu Ihrem "
        "Gerät ermöglichen.",
        "Check out <color=#3284FF>Datenschutzbestimmungen</color> erfahren, wer unsere Ad-Partner und die "
        "Daten, die "
        "sie sammeln.",
        "Ermöglichen", "Verweigern", "Tippen Sie auf Verweigern", "Datenschutz-Bestimmungen",
        "Bitte lesen Sie unsere <color=#3284FF>Datenschutzerklärung akzeptieren</color>.", "Akzeptieren"}},
      {SystemLanguage::Spanish,
       {"Consentimiento y privacidad",
        "Para ver anuncios personalizados en este juego, permite que nuestros socios recopilen datos sobre "
        "tu "
        "dispositivo.",
        "Consulta nuestra <color=#3284FF>política de privacidad</color> para saber quiénes son nuestros "
        "socios "
        "publicitarios y qué datos recopilan.",
        "Permitir", "Denegar", "Toca para denegar", "Política de privacidad",
        "Lee y acepta nuestra <color=#3284FF>política de privacidad</color>.", "Aceptar"}},
      {SystemLanguage::Italian,
       {"Consenso e privacy",
        "Per vedere annunci personalizzati in questo gioco, consenti ai nostri partner di raccogliere dati "
        "sul tuo "
        "dispositivo.",
        "Consulta la nostra <color=#3284FF>informativa sulla privacy</color> per sapere chi sono i nostri "
        "partner "
        "pubblicitari e quali dati raccolgono.",
        "Consenti", "Rifiuta", "Tocca per rifiutare", "Informativa sulla privacy",
        "Leggi e accetta la nostra <color=#3284FF>informativa sulla privacy</color>.", "Accetta"}},
      {SystemLanguage::Portuguese,
       {"Consentimento e privacidade",
        "Para ver anúncios personalizados neste jogo, permita que os nossos parceiros recolham dados sobre o "
        "seu "
        "dispositivo.",
        "Consulte a nossa <color=#3284FF>política de privacidade</color> para saber quem são os nossos "
        "parceiros de "
        "publicidade e que dados recolhem.",
        "Permitir", "Recusar", "Toque para recusar", "Política de privacidade",
        "Leia e aceite a nossa <color=#3284FF>política de privacidade</color>.", "Aceitar"}},
      {SystemLanguage::Romanian,
       {"Consimțământ și confidențialitate",
        "Pentru a vedea reclame personalizate în acest joc, permiteți partenerilor noștri să colecteze date "
        "despre "
        "dispozitivul dvs.",
        "Consultați <color=#3284FF>politica de confidențialitate</color> pentru a afla cine sunt partenerii "
        "noștri de "
        "publicitate și ce date colectează.",
        "Permiteți", "Refuzați", "Atingeți pentru a refuza", "Politica de confidențialitate",
        "Vă rugăm să citiți și să acceptați <color=#3284FF>politica noastră de confidențialitate</color>.",
        "Acceptați"}},
      {SystemLanguage::Hungarian,
       {"Hozzájárulás és adatvédelem",
        "Ha személyre szabott hirdetéseket szeretne látni ebben a játékban, engedélyezze partnereinknek, "
        "hogy adatokat "
        "gyűjtsenek az eszközéről.",
        "Olvassa el <color=#3284FF>adatvédelmi irányelveinket</color>, hogy megtudja, kik a hirdetési "
        "partnereink, és "
        "milyen adatokat gyűjtenek.",
        "Engedélyezés", "Elutasítás", "Koppintson az elutasításhoz", "Adatvédelmi irányelvek",
        "Kérjük, olvassa el és fogadja el <color=#3284FF>adatvédelmi irányelveinket</color>.", "Elfogadás"}},
      {SystemLanguage::Czech,
       {"Souhlas a ochrana soukromí",
        "Chcete-li v této hře vidět personalizované reklamy, povolte našim partnerům shromažďovat údaje o "
        "vašem "
        "zařízení.",
        "Přečtěte si naše <color=#3284FF>zásady ochrany soukromí</color> a zjistěte, kdo jsou naši reklamní "
        "partneři "
        "a jaké údaje shromažďují.",
        "Povolit", "Odmítnout", "Klepnutím odmítnete", "Zásady ochrany soukromí",
        "Přečtěte si prosím naše <color=#3284FF>zásady ochrany soukromí</color> a přijměte je.", "Přijmout"}},
      {SystemLanguage::Dutch,
       {"Toestemming en privacy",
        "Om gepersonaliseerde advertenties in deze game te zien, moet je onze partners toestaan gegevens "
        "over je "
        "apparaat te verzamelen.",
        "Bekijk ons <color=#3284FF>privacybeleid</color> om te weten wie onze advertentiepartners zijn en "
        "welke "
        "gegevens ze verzamelen.",
        "Toestaan", "Weigeren", "Tik om te weigeren", "Privacybeleid",
        "Lees en accepteer ons <color=#3284FF>privacybeleid</color>.", "Accepteren"}},
      {SystemLanguage::Danish,
       {"Samtykke og privatliv",
        "For at se personlige annoncer i dette spil skal du give vores partnere lov til at indsamle data om "
        "din enhed.",
        "Læs vores <color=#3284FF>privatlivspolitik</color> for at se, hvem vores annoncepartnere er, og "
        "hvilke data "
        "de indsamler.",
        "Tillad", "Afvis", "Tryk for at afvise", "Privatlivspolitik",
        "Læs og accepter vores <color=#3284FF>privatlivspolitik</color>.", "Accepter"}},
      {SystemLanguage::Swedish,
       {"Samtycke och integritet",
        "För att se personanpassade annonser i det här spelet måste du låta våra partner samla in data om "
        "din enhet.",
        "Läs vår <color=#3284FF>integritetspolicy</color> för att se vilka våra annonspartner är och vilka "
        "data de "
        "samlar in.",
        "Tillåt", "Neka", "Tryck för att neka", "Integritetspolicy",
        "Läs och godkänn vår <color=#3284FF>integritetspolicy</color>.", "Godkänn"}},
  };
  return sets;
}

// Picks the text by position: German with Deny is index 4 of the German set, "Verweigern".
// OnEnable relies on the null result to leave the label alone.
const char* KelvorinConsentSimpleLocalizer::Find(SystemLanguage language, MessageCode id) {
  auto it = localizations().find(language);
  const int i = static_cast<int>(id);
  // The id can come from scene data, so it may lie outside the enum; 9 or -1 is turned away here
  // before it could index past the array. A language without a set leaves here too, as the end
  // iterator must not be dereferenced.
  if (it == localizations().end() || i < 0 || i >= messageCount) return nullptr;
  return it->second[static_cast<size_t>(i)];
}

// Walks the text from tag to tag, with i at the first byte not yet copied. In the Dutch PleaseRead
// text the first '<' is at 22 and its '>' at 36: the first round adds "LEES EN ACCEPTEER ONS ",
// copies the 15 bytes of the tag unchanged and goes on at 37.
std::string KelvorinConsentSimpleLocalizer::UpperOutsideTags(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('<', i);
    // The closing bracket is searched from the opening one, so a '>' earlier in the plain text
    // does not count as the end of a tag.
    size_t close = open == std::string::npos ? std::string::npos : text.find('>', open);
    // No complete tag is left, so the rest, including a '<' that is never closed, is ordinary text
    // and goes to upper case.
    if (close == std::string::npos) {
      out += Common::TextCase::ToUpper(std::string_view(text).substr(i));
      break;
    }
    // Cutting at the brackets does not split Cyrillic or accented letters, since in UTF-8 the byte
    // of '<' or '>' never occurs inside a longer character. When two tags touch, this slice is
    // empty and adds nothing.
    out += Common::TextCase::ToUpper(std::string_view(text).substr(i, open - i));
    out.append(text, open, close - open + 1);
    i = close + 1;
  }
  return out;
}

void KelvorinConsentSimpleLocalizer::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  // "id" names an object's local id in scene and template files, so the message code has its own key.
  v("messageId", id)("Uppercase", Uppercase);
}

void KelvorinConsentSimpleLocalizer::OnEnable() {
  // The language is asked again at each enabling, so a changed device language takes effect the
  // next time the object is enabled.
  const char* translated = Find(Common::SystemLanguages::Device(), id);
  if (!translated) return;
  // Both choices start from the table's text and not from the label's, so enabling the object
  // again gives the same result. Uppercase applies to translations alone; text kept from the
  // template is not changed here.
  if (auto* label = gameObject()->GetComponent<engine::Text>())
    label->SetText(Uppercase ? UpperOutsideTags(translated) : std::string(translated));
}

}  // namespace Kelvorin
