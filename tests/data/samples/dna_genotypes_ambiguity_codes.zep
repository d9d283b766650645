[Profile]
  Title="DNA genotypes with an N and an R"
  NbSamples=2
  DataType=DNA
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s1"
    SampleSize=3
    SampleData={
      i1 1 ACGT
           ACGT
      i2 1 GCGT
           ACAT
      i3 1 ACNT
           ACGT
    }
    SampleName="s2"
    SampleSize=3
    SampleData={
      j1 1 ACGT
           ACGT
      j2 1 ACGR
           ACGT
      j3 1 GCGT
           GCGT
    }
