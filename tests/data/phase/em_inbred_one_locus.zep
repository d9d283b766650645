[Profile]
  Title="One codominant locus with a homozygote excess"
  NbSamples=1
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s1"
    SampleSize=10
    SampleData={
      i1 4 A
           A
      i2 4 B
           B
      i3 2 A
           B
    }
