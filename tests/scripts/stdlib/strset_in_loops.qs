// StrSet in loops writes the character where the call would: Chr cuts its argument to a byte
// (also a negative one), a CHAR variable and a one-character literal serve as the character, a
// string reached through a var parameter changes its caller's variable, and an index past the
// end is out of range at the call.
var
  s: string;
  c: Char;
  i: Integer;

procedure Fill(var text: string; first: Integer);
var
  k: Integer;
begin
  for k := 1 to Length(text) do
    StrSet(Chr(first + k - 1), k, text);
end;

begin
  s := '....';
  for i := 1 to 4 do
    StrSet(Chr(i * 256 + 64 + i), i, s);
  Writeln(s);                       // expect: ABCD
  StrSet(Chr(-191), 2, s);
  c := 'x';
  StrSet(c, 3, s);
  StrSet('y', 4, s);
  Writeln(s);                       // expect: AAxy
  Fill(s, 97);
  Writeln(s);                       // expect: abcd
  for i := 0 to 4 do
    StrSet(c, i + 1, s);           // expect error: out of range
end.
