/*
 * Drives a record set on its own, without a dictionary, through its states, field lookup, size
 * limits, handlers and master link. The helpers add fields and read a column by walking the set,
 * and that walk both moves the cursor and posts a record left open. A field object belongs to the
 * set and reads or writes whichever record is current, so one reference serves a whole test. The
 * set must be open before records are added, and a record must be in insert or edit state before a
 * field is written.
 */
#include "nfe_model/datasets/record_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

// The field's own name is the set's name followed by the field name, E and xNome_E04 giving
// ExNome_E04, so the set is named first where that matters. Ownership of the field passes to the
// set.
void addField(RecordSet& set, std::string name, std::size_t size) {
  auto field = std::make_unique<RecordField>();
  field->SetFieldName(name);
  field->SetName(set.Name() + name);
  field->SetSize(size);
  set.AddField(std::move(field));
}

// First posts an open record before moving, and the walk ends with the last record still current.
std::vector<std::string> values(RecordSet& set, std::string_view field) {
  std::vector<std::string> out;
  for (set.First(); !set.Eof(); set.Next()) out.push_back(set.FieldByName(field).AsString());
  return out;
}

TEST(RecordSet, RecordsGoThroughInsertEditPostAndCancel) {
  RecordSet set;
  set.SetName("E");
  addField(set, "xNome_E04", 4);
  addField(set, "UF_E12", 2);
  // Lookup ignores case. The reference is taken while the set is still closed and is used through
  // all the state changes below.
  RecordField& nome = set.FieldByName("XNOME_e04");
  EXPECT_EQ(nome.Name(), "ExNome_E04");
  EXPECT_EQ(set.State(), TDataSetState::dsInactive);
  EXPECT_EQ(test::failure<DataSetError>([&] { set.Append(); }), "E: Cannot perform this operation on a closed dataset");

  set.Open();
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_EQ(set.RecNo(), 0);
  EXPECT_EQ(test::failure<DataSetError>([&] { nome.SetAsString("x"); }), "E: Dataset not in edit or insert mode");

  set.Append();
  EXPECT_EQ(set.State(), TDataSetState::dsInsert);
  // The record being inserted already counts as the current one, before it is posted.
  EXPECT_EQ(set.RecNo(), 1);
  nome.SetAsString("Ação Ltda");  // sizes count characters
  EXPECT_EQ(nome.AsString(), "Ação");
  set.Post();
  set.Append();
  nome.SetAsString("Bia");
  // Cancelling an insert removes the record and makes the earlier one current again; cancelling an
  // edit, further down, brings back the values it had before.
  set.Cancel();
  EXPECT_EQ(set.RecordCount(), 1);
  EXPECT_EQ(nome.AsString(), "Ação");

  set.Edit();
  nome.SetAsString("Caio");
  set.Cancel();
  EXPECT_EQ(nome.AsString(), "Ação");
  set.Edit();
  nome.SetAsString("Caio");
  set.Post();
  set.Append();
  nome.SetAsString("Duda");
  // Moving posts the open record.
  EXPECT_EQ(values(set, "xNome_E04"), (std::vector<std::string>{"Caio", "Duda"}));
  EXPECT_EQ(set.RecNo(), 2);
  EXPECT_TRUE(set.FieldByName("UF_E12").IsNull());

  // Removes the records but keeps the fields and leaves the set open, so Close is still needed.
  set.EmptyDataSet();
  EXPECT_EQ(set.RecordCount(), 0);
  EXPECT_EQ(test::failure<DataSetError>([&] { set.FieldByName("cUF"); }), "E: Field 'cUF' not found");
  set.Close();
  EXPECT_FALSE(set.Active());
}

// Names are found again by where their text lies; a buffer that held one name
// and now holds another still finds the other.
// Values arrive escaped from the converters: an entity is one character of the
// field's size and is never cut in two.
TEST(RecordSet, SizesCountAnEntityAsOneCharacter) {
  RecordSet set;
  set.SetName("E");
  addField(set, "xNome_E04", 6);
  set.Open();
  set.Append();
  RecordField& nome = set.FieldByName("xNome_E04");
  // With a size of 6, the first value keeps A, n, a, a blank, the entity and another blank. In the
  // third, six letters and blanks come before the entity, so it is left out whole. A bare
  // ampersand that starts no entity counts as one ordinary character.
  const struct {
    const char* valor;
    const char* guardado;
  } cases[] = {
      {"Ana &amp; Bia", "Ana &amp; "},
      {"Ana B &amp;", "Ana B "},
      {"Ana Bi&amp;", "Ana Bi"},
      {"&lt;x&gt;&quot;&apos;ção", "&lt;x&gt;&quot;&apos;ç"},
      {"a&b c d e", "a&b c "},
  };
  for (const auto& c : cases) {
    nome.SetAsString(c.valor);
    EXPECT_EQ(nome.AsString(), c.guardado) << c.valor;
  }
}

TEST(RecordSet, ANameInAReusedBufferFindsItsOwnField) {
  RecordSet set;
  addField(set, "xNome_E04", 4);
  addField(set, "UF_E12", 2);
  // The later names are no longer than this one, so the string keeps its storage and its address.
  // A lookup that trusted the address without comparing the text would return the previous field.
  std::string nome = "xNome_E04";
  EXPECT_EQ(set.FindField(nome)->FieldName(), "xNome_E04");
  nome.replace(0, nome.size(), "uf_e12");
  EXPECT_EQ(set.FindField(nome)->FieldName(), "UF_E12");
  nome.replace(0, nome.size(), "cUF_B02");
  // FindField gives null for an unknown name, where FieldByName throws.
  EXPECT_EQ(set.FindField(nome), nullptr);
}

TEST(RecordSet, HandlersRunAroundAppendAndPostAndARefusedPostKeepsTheRecord) {
  RecordSet set;
  set.SetName("DUP");
  addField(set, "nDup_Y08", 10);
  std::vector<std::string> calls;
  // Runs before the record exists, so the count is still 0. AfterInsert runs once the record can
  // be written and may fill in its first values.
  set.BeforeInsert = [&](RecordSet& s) { calls.push_back("before insert " + std::to_string(s.RecordCount())); };
  set.AfterInsert = [&](RecordSet& s) {
    calls.push_back("after insert");
    s.FieldByName("nDup_Y08").SetAsString("001");
  };
  set.BeforePost = [&](RecordSet& s) {
    calls.push_back("before post");
    // The exception leaves Post before the record is stored, so the set stays in insert state and
    // a second Post runs this handler again.
    if (s.FieldByName("nDup_Y08").AsString() == "001") throw std::runtime_error("refused");
  };
  set.Open();
  set.Append();
  EXPECT_THROW(set.Post(), std::runtime_error);
  EXPECT_EQ(set.State(), TDataSetState::dsInsert);
  EXPECT_EQ(set.FieldByName("nDup_Y08").AsString(), "001");
  set.FieldByName("nDup_Y08").SetAsString("002");
  set.Post();
  EXPECT_EQ(calls, (std::vector<std::string>{"before insert 0", "after insert", "before post", "before post"}));
  EXPECT_EQ(values(set, "nDup_Y08"), std::vector<std::string>{"002"});
}

TEST(RecordSet, ALinkedDetailShowsTheRecordsOfTheMastersCurrentRecord) {
  RecordSet vol;
  vol.SetName("VOL");
  addField(vol, "handle", 10);
  RecordSet lacre;
  lacre.SetName("LACRE");
  addField(lacre, "nLacre_X34", 10);
  addField(lacre, "handle_VOL", 10);
  vol.Open();
  lacre.Open();
  // The arguments are the master, the master's field and the detail's field, with case ignored.
  // The detail then shows the records whose handle_VOL equals the handle of the current volume.
  lacre.SetMasterLink(vol, "HANDLE", "handle_vol");
  // Takes the handle of the volume current at the call, so moving vol beforehand decides which
  // volume a seal belongs to.
  const auto seal = [&](std::string number) {
    lacre.Append();
    lacre.FieldByName("handle_VOL").SetAsString(vol.FieldByName("handle").AsString());
    lacre.FieldByName("nLacre_X34").SetAsString(number);
    lacre.Post();
  };
  for (const char* handle : {"1", "2"}) {
    vol.Append();
    vol.FieldByName("handle").SetAsString(handle);
    EXPECT_EQ(lacre.RecordCount(), 0) << "a new volume has no seals yet";
    vol.Post();
  }
  vol.First();
  seal("A1");
  seal("A2");
  vol.Next();
  seal("B1");
  vol.First();
  EXPECT_EQ(values(lacre, "nLacre_X34"), (std::vector<std::string>{"A1", "A2"}));
  vol.Last();
  EXPECT_EQ(values(lacre, "nLacre_X34"), std::vector<std::string>{"B1"});

  // An open record keeps its master when the master moves.
  lacre.Append();
  lacre.FieldByName("handle_VOL").SetAsString("2");
  lacre.FieldByName("nLacre_X34").SetAsString("B2");
  vol.First();
  EXPECT_EQ(lacre.State(), TDataSetState::dsInsert);
  lacre.Post();
  // B2 was posted under handle 2 while volume 1 is current, so it does not show here. It appears
  // once the link is cleared.
  EXPECT_EQ(values(lacre, "nLacre_X34"), (std::vector<std::string>{"A1", "A2"}));

  lacre.ClearMasterLink();
  EXPECT_EQ(values(lacre, "nLacre_X34"), (std::vector<std::string>{"A1", "A2", "B1", "B2"}));
  // Legal only because the opposite link was cleared just before. Linking lacre back to vol would
  // then close a circle, and that is refused.
  vol.SetMasterLink(lacre, "handle_VOL", "handle");
  EXPECT_EQ(test::failure<DataSetError>([&] { lacre.SetMasterLink(vol, "handle", "handle_VOL"); }),
            "LACRE: Circular datalinks are not allowed");
}

}  // namespace
}  // namespace lumenar::nfe
