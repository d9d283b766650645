[Profile]
  Title="One sample of individuals"
  NbSamples=1
  DataType=DNA
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="west"
    SampleSize=3
    SampleData={
      w1 1 AAAA
           CAAA
      w2 1 AAAA
           AAAA
      w3 1 CCAA
           CAAA
    }
  [[Structure]]
    StructureName="one sample"
    NbGroups=1
    Group={
      "west"
    }
