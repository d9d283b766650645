[Profile]
  Title="two well-separated populations of DNA genotypes"
  NbSamples=2
  DataType=DNA
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=NONE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="East"
    SampleSize=6
    SampleData={
      e1 1 AAGGAAAA
           AGAGAAAA
      e2 1 AGGAAAAA
           AAGAAAAA
      e3 1 AGAAAAGA
           AAAAAGAA
      e4 1 AGAAAAAA
           GAAGAGGA
      e5 1 AAAAGAGG
           GAAAAAAA
      e6 1 AAAGAAAA
           GAAGAAAG
    }
    SampleName="West"
    SampleSize=6
    SampleData={
      w1 1 GGGGGGAA
           GGGGGGGG
      w2 1 GGGGGAAG
           GGGGGGGG
      w3 1 GGGAGAAG
           GGGGGGGG
      w4 1 AGAGGAGA
           GGGGAGGG
      w5 1 GGGGAGAG
           GGAGGGAG
      w6 1 GAGGGGGG
           AGGAGGGG
    }
