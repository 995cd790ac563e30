// Length, Ord and StrGet inside integer expressions give what the calls give: the length of a
// CHAR is 1, Ord of a CHAR variable and of StrGet's character, an index computed in the
// expression, a string reached through a var parameter or of an alias type; StrGet past the end
// is out of range at the call, as anywhere else.
type
  TText = string;
var
  s: string;
  t: TText;
  c: Char;
  i, n: Integer;

function Weighted(var text: string): Integer;
var
  k: Integer;
begin
  Result := 0;
  for k := 1 to Length(text) do
    Result := Result + Ord(StrGet(text, k)) * k;
end;

begin
  s := 'AB';
  c := 'z';
  Writeln(IntToStr(Length(s) + Length(c)));                    // expect: 3
  Writeln(IntToStr(Ord(c) - Ord(StrGet(s, Length(s) - 1 + 1))));  // expect: 56
  Writeln(IntToStr(Weighted(s)));                              // expect: 197
  t := 'xyz';
  Writeln(IntToStr(-Ord(StrGet(t, 3)) + 1000));                // expect: 878
  n := 0;
  for i := 1 to 3 do
    n := n + Length(s) * i;
  Writeln(IntToStr(n));                                        // expect: 12
  if Ord(StrGet(s, 2)) > Ord(StrGet(s, 1)) then
    Writeln('ordered');                                        // expect: ordered
  s := '';
  Writeln(IntToStr(Length(s) * 10 + Ord(StrGet(s, 1))));       // expect error: out of range
                                                               // expect position at: 1)|)
end.
