[Profile]
  Title="Seven genotypes of unknown phase"
  NbSamples=1
  DataType=DNA
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop"
    SampleSize=8
    SampleData={
      ind1 1 ACGTA
             GCGAA
      ind2 1 ACGTA
             ACCTA
      ind3 2 GCCAA
             ACGTA
      ind4 1 GC?AA
             GCGTA
      ind5 1 ACGAA
             GCCTA
      ind6 1 GCGTA
             GCGTA
      ind7 1 ACCTA
             GCGAA
    }
